// Seeded random touch sequences (any point count, id, type and position, with tool, role and
// selection changes in between) played on a render: nothing crashes, and every value reaching
// the input controller and the controller is finite. The fuzz harness touch_gestures plays the
// same sequences from its corpus.
#include <gtest/gtest.h>

#include <random>

#include "ohos/tests/TouchSequencePlayer.h"

namespace {

TEST(RenderTouchRandom, SeededSequencesHandOnlyFiniteValuesOn) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(2048);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const touchplay::Faults faults = touchplay::play(bytes.data(), bytes.size());
        EXPECT_EQ(faults.count, 0) << "seed " << seed << ": first at " << faults.first;
    }
}

}  // namespace
