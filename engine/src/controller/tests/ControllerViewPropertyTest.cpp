// Random sequences of view operations with random finite inputs, extremes included, on a free and
// on a fixed-aspect whiteboard, some while following a shared view: every stored number of the
// view state stays finite, and after each zoom of the host the scale lies within the zoom limits.
#include <cfloat>
#include <climits>
#include <random>

#include "controller/tests/ViewTestKit.h"

using namespace viewtest;

namespace {

class Inputs {
public:
    explicit Inputs(uint32_t seed) : rng_(seed) {}

    // Ordinary values most of the time, extremes of every kind now and then.
    float real() {
        static const float kExtremes[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -1e-30f, FLT_MIN, FLT_TRUE_MIN,
                                          1e7f, -1e7f, 1e30f, -1e30f, FLT_MAX, -FLT_MAX, 0.1f, 5.0f};
        const uint32_t pick = rng_() % 10;
        if (pick == 0) return kExtremes[rng_() % (sizeof(kExtremes) / sizeof(kExtremes[0]))];
        if (pick < 4) return std::uniform_real_distribution<float>(-0.5f, 10.0f)(rng_);
        return std::uniform_real_distribution<float>(-5000.0f, 5000.0f)(rng_);
    }
    int integer() {
        if (rng_() % 10 == 0) return (rng_() % 2) ? INT_MAX : INT_MIN;
        return std::uniform_int_distribution<int>(-3000, 3000)(rng_);
    }
    uint32_t below(uint32_t n) { return rng_() % n; }

private:
    std::mt19937 rng_;
};

// Runs one random operation; true when it was a zoom of the host that the view accepted.
bool randomOp(ViewController& c, Inputs& in) {
    switch (in.below(20)) {
        case 0: c.setWhiteboardViewSize({in.real(), in.real()}); return false;
        case 1: c.moveWhiteboardView(in.integer(), in.integer()); return false;
        case 2: return c.scaleWhiteboardView(in.real(), {in.real(), in.real()}) == 0;
        case 3: c.focusWhiteboardView(in.real(), in.real()); return false;
        case 4: return c.setWhiteboardZoomScale(in.real()) == 0;
        case 5: return c.setWhiteboardZoomScaleWithCenterTranslate(in.real(), in.real(), in.real()) == 0;
        case 6: return c.setWhiteboardSeenArea({in.real(), in.real()}, {in.real(), in.real()}) == 0;
        case 7: c.resetWhiteboardToInitPos(); return false;
        case 8: c.setWhiteboardMinScale(in.real()); return false;
        case 9: c.setWhiteboardMaxScale(in.real()); return false;
        case 10: c.setViewBaseScale(in.real()); return false;
        case 11: c.setViewBaseScaleWithTranslate(in.real(), in.real(), in.real()); return false;
        case 12: c.setWhiteboardAspectRatio(in.real(), in.real()); return false;
        case 13: c.setWhiteboardHFlip(in.below(2) == 0); return false;
        case 14: c.onHandleVisionResource({"peer", "app"}, {in.real(), in.real(), in.real(), in.real()}); return false;
        case 15: c.onHandlePageVisionResource(c.getCurrentPageId(), {in.real(), in.real(), in.real(), in.real()});
            return false;
        case 16: {
            std::string text;
            c.getVisionMsg(text);
            c.setVisionMsg(text);
            return false;
        }
        case 17: (in.below(2) == 0) ? c.startVisionFollow() : c.stopVisionFollow(); return false;
        case 18: c.setHotZoneSize(in.real()); return false;
        default: c.setWhiteboardScalingBase(in.below(2)); return false;
    }
}

void runSequences(uint32_t mode, uint32_t seedBase) {
    for (uint32_t seed = seedBase; seed < seedBase + 40; ++seed) {
        ViewController c;
        ViewCallback cb;
        ASSERT_EQ(c.initialize(ctltest::config(mode, 1280, 720), nullptr, &cb), 0);
        ASSERT_EQ(c.setWhiteboardViewSize({640, 480}), 0);
        Inputs in(seed);
        for (int step = 0; step < 150; ++step) {
            const OrvaneVisionCtx before = c.view();
            const bool zoomed = randomOp(c, in);
            const std::vector<float> stored = c.storedNumbers();
            ASSERT_TRUE(allFinite(stored)) << "seed " << seed << " step " << step;
            const OrvaneVisionCtx v = c.view();
            ASSERT_GT(v.scale.x, 0.0f) << "seed " << seed << " step " << step;
            ASSERT_GT(v.scale.y, 0.0f) << "seed " << seed << " step " << step;
            ASSERT_GT(v.viewSize.width, 1.0f);
            // A zoom the view transform refused (its result would not have been finite or sane)
            // leaves the previous view, which a limit changed since may no longer contain.
            const bool changed = v.scale.x != before.scale.x || v.scale.y != before.scale.y ||
                                 v.offset.x != before.offset.x || v.offset.y != before.offset.y;
            if (zoomed && changed) {
                // The minimum wins when the limits cross.
                ASSERT_GE(v.scale.x, v.minScale.x) << "seed " << seed << " step " << step;
                ASSERT_LE(v.scale.x, std::max(v.maxScale.x, v.minScale.x)) << "seed " << seed << " step " << step;
                ASSERT_GE(v.scale.y, v.minScale.y) << "seed " << seed << " step " << step;
                ASSERT_LE(v.scale.y, std::max(v.maxScale.y, v.minScale.y)) << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(ControllerViewProperty, FreeWhiteboardKeepsAFiniteViewWithinItsLimits) { runSequences(0, 1); }

TEST(ControllerViewProperty, FixedAspectWhiteboardKeepsAFiniteViewWithinItsLimits) { runSequences(1, 1001); }

}  // namespace
