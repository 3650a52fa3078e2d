// setOption of both session kinds over their option tables, and the replay of remembered options
// to a re-created engine. setOption runs on the caller's thread and checks in this order: no
// engine (-11, for every id), unknown id (-9), null value or wrong size (-3, with a warning), and
// for the input controller's option a missing input controller (-7). Otherwise the mapped result.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSessionWhiteboard.h"

#include <cstring>

namespace kelvo {

int KelvoSessionBase::setOption(uint32_t, void*, uint32_t) {
  return engineRef() == nullptr ? kKelvoNoEngine : kKelvoUnsupported;
}

int KelvoSessionBase::applyOption(const KelvoOptionTable& table, uint32_t option, void* value, uint32_t size) {
  const int result = withEngine([this, &table, option, value, size](IOrvaneWbEngine& engine) {
    const KelvoOptionSpec* spec = table.find(option);
    if (spec == nullptr) {
      return static_cast<int>(kKelvoUnsupported);
    }
    if (value == nullptr || size != spec->size) {
      KELVO_LOG_THIS(LS_WARNING) << table.owner << "::setOption " << spec->name << " invalid param";
      return static_cast<int>(kKelvoInvalidParam);
    }
    if (spec->engineOption != kOptionToInputController) {
      return mapEngineResult(engine.setOption(static_cast<OrvaneEngineOptionType>(spec->engineOption), value, size));
    }
    IOrvaneWbExternalController* input = inputControllerOf(engine);
    if (input == nullptr) {
      KELVO_LOG_THIS(LS_WARNING) << table.owner << "::setOption " << spec->name << " invalid param";
      return static_cast<int>(kKelvoNoInputController);
    }
    return mapEngineResult(input->setAutoSelected(*static_cast<const uint8_t*>(value) != 0));
  });
  if (result == kKelvoOk) {
    optionMemory_.rememberOption(option, value, size);
  }
  return result;
}

void KelvoSessionBase::replayRememberedOptions() {
  if (engine() == nullptr) {
    return;
  }
  KelvoOptionMemory::Snapshot remembered = optionMemory_.snapshot();
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::replayRememberedOptions count: " << remembered.options.size()
                          << " [" << uniqueId_ << "]";
  for (auto& [id, bytes] : remembered.options) {
    setOption(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  if (remembered.localMode) {
    uint8_t flag = *remembered.localMode ? 1 : 0;
    engine()->setOption(kOptionEnableOfflineMode, &flag, sizeof(flag));
  }
  if (remembered.scalingMode) {
    uint32_t mode = *remembered.scalingMode;
    engine()->setOption(kOptionWbScalingMode, &mode, sizeof(mode));
  }
}

int KelvoSessionWhiteboard::setOption(uint32_t option, void* value, uint32_t size) {
  return applyOption(whiteboardOptionTable(), option, value, size);
}

int KelvoSessionAnnotation::setOption(uint32_t option, void* value, uint32_t size) {
  // The scale-base mode is kept before the engine is asked, whatever it answers.
  if (option == kAnnotationScaleBaseMode && engineRef() != nullptr && value != nullptr &&
      size == sizeof(int32_t)) {
    int32_t mode = 0;
    std::memcpy(&mode, value, sizeof(mode));
    setScalingBaseMode(mode);
  }
  return applyOption(annotationOptionTable(), option, value, size);
}

}  // namespace kelvo
