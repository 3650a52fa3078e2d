// Touch sequences of any shape fed through a render's touch path to the real input controller and
// controller: nothing crashes, and every shape drawn, moved, clipped or erased, and the view's scale
// and offset, hold finite values afterwards (a scale also positive). Same input form as
// touch_gestures, whose corpus seeds this one.
#include <cstddef>
#include <cstdint>

#include "ohos/tests/RealInputTouchPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    touchplay::trapOnFaults(touchplay::playOnRealInput(data, size));
    return 0;
}
