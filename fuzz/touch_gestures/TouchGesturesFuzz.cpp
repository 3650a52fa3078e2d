// Touch sequences of any shape fed to a render by tool: nothing crashes, and every value that
// reaches the input controller and the controller is finite (a scale also positive).
#include <cstddef>
#include <cstdint>

#include "ohos/tests/TouchSequencePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    touchplay::trapOnFaults(touchplay::play(data, size));
    return 0;
}
