// Touch sequences of any shape fed to a render by tool: nothing crashes, and every value that
// reaches the input controller and the controller is finite (a scale also positive).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ohos/tests/TouchSequencePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const touchplay::Faults faults = touchplay::play(data, size);
    if (faults.count > 0) {
        std::fprintf(stderr, "a value that is not finite reached %s\n", faults.first.c_str());
        __builtin_trap();
    }
    return 0;
}
