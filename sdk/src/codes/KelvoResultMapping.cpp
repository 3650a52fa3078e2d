#include "codes/KelvoResultMapping.h"

#include <zorviwhiteboard/KelvoTypes.h>

namespace kelvo {

namespace {

struct ResultRow {
  int engine;
  int sdk;
};

// 101 is the engine's positive success status; -121 its refusal of a viewer; -4 a wrong size or
// bad value; -6 a join refused while closing; -8 a missing controller.
constexpr ResultRow kResultRows[] = {
    {0, kKelvoOk},
    {101, kKelvoOk},
    {102, kKelvoEngineBusy},
    {103, kKelvoEngineNetwork},
    {-200, kKelvoEngineNetwork},
    {-201, kKelvoEngineNetwork},
    {-118, kKelvoEngineRefused},
    {-119, kKelvoEngineRefused},
    {-122, kKelvoEngineRefused},
    {-121, kKelvoNoPrivilege},
    {-8, kKelvoNoEngine},
    {-7, kKelvoUnsupported},
    {-6, kKelvoMissing},
    {-4, kKelvoInvalidParam},
};

}  // namespace

int mapEngineResult(int engineCode) {
  for (const ResultRow& row : kResultRows) {
    if (row.engine == engineCode) {
      return row.sdk;
    }
  }
  return kKelvoFailed;
}

}  // namespace kelvo
