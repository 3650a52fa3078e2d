// Random finite inputs, including zeros, negatives and huge magnitudes, never leave a non-finite
// number in the stored state or in any computed output.
#include <cmath>
#include <random>

#include "board/tests/VisionTestKit.h"

namespace {

// Seeded source of finite floats, each drawn from one of six equally likely bands: exact zero,
// small values around zero, mid-range values, magnitudes near the float limit, tiny positives
// below kMinSaneScale, and ordinary positive scales. The fixed seed makes a failing run
// repeatable.
class FiniteSource {
public:
    explicit FiniteSource(uint32_t seed) : rng_(seed) {}
    float any() {
        switch (pick(6)) {
            case 0: return 0.0f;
            case 1: return std::uniform_real_distribution<float>(-2, 2)(rng_);
            case 2: return std::uniform_real_distribution<float>(-5000, 5000)(rng_);
            case 3: return std::uniform_real_distribution<float>(-1e38f, 1e38f)(rng_);
            case 4: return std::uniform_real_distribution<float>(1e-30f, 1e-6f)(rng_);
            default: return std::uniform_real_distribution<float>(0.01f, 10)(rng_);
        }
    }
    OvPoint point() { return {any(), any()}; }
    // Both bounds of uniform_int_distribution are inclusive, so the result lies in 0..n-1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Pixel deltas near the int range; divided by a tiny scale inside move, they give offsets far
    // beyond kMaxViewMagnitude.
    int anyInt() { return std::uniform_int_distribution<int>(-2000000000, 2000000000)(rng_); }

private:
    std::mt19937 rng_;
};

// Only NaN and infinity fail here; large but finite values pass, since the property under test is
// finiteness.
bool finite(OvPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const OvRectRgn& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Applies one of 20 operations with equal chance. The state carries over between calls, so refused
// and accepted inputs pile up into long sequences.
void step(OrvaneVisionCtx& c, FiniteSource& in) {
    switch (in.pick(20)) {
        case 0: c.set(in.point(), in.point()); break;
        case 1: c.setVision(in.point(), in.point()); break;
        case 2: c.setClip(in.point(), in.point()); break;
        case 3: c.setScale(in.point()); break;
        case 4: c.setScaleCenter(in.point()); break;
        case 5: c.setScaleCenterInit(in.point()); break;
        case 6: c.setScaleCenterInitTranslate(in.point(), in.any(), in.any()); break;
        case 7: c.setOffset(in.point()); break;
        case 8: c.setToInit(in.pick(2) == 0); break;
        case 9: c.setInit(in.point(), in.point()); break;
        case 10: c.setViewScale(in.any()); break;
        case 11: c.clip(); break;
        case 12: c.move(in.anyInt(), in.anyInt()); break;
        case 13: c.scaleAbout(in.any(), in.point()); break;
        case 14: c.focus(in.any(), in.any()); break;
        // rePosView needs the view size from before the change, so it is read before setViewSize,
        // which may also refuse the new size.
        case 15: {
            const OvSize previous = c.viewSize;
            c.setViewSize({in.any(), in.any()});
            c.rePosView(previous);
            break;
        }
        case 16: c.setBoardSize({in.any(), in.any()}); break;
        // Bounded mode and the scrolling layout are written directly to the fields, as the owner
        // does, bypassing every guard.
        case 17: c.viewLimited = !c.viewLimited; break;
        case 18: c.pdfLayout = !c.pdfLayout; c.contentHeight = std::fabs(in.any()) < 1e7f ? std::fabs(in.any()) : 0; break;
        // pick(6) yields 0..5, so a mode outside the five documented ones is exercised too.
        default: c.bgRenderMode = in.pick(6); break;
    }
}

// The stored scale must be finite and strictly above zero after every step. Each computing method
// then gets fresh random input and must give finite output. s and o start finite, so a refusal
// that leaves them untouched still passes.
void checkOutputs(OrvaneVisionCtx& c, FiniteSource& in) {
    ASSERT_TRUE(finite(c.scale) && finite(c.offset) && finite(c.initScale) && finite(c.initOffset));
    ASSERT_GT(c.scale.x, 0);
    ASSERT_GT(c.scale.y, 0);
    const OvVision v = c.toVision();
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.width) && std::isfinite(v.height));
    OvPoint s{1, 1}, o{0, 0};
    c.fromVision({in.any(), in.any(), in.any(), in.any()}, s, o);
    ASSERT_TRUE(finite(s) && finite(o));
    c.calculateBgPos(in.any(), in.any(), in.pick(4) == 0, s, o);
    ASSERT_TRUE(finite(s) && finite(o));
    // calculateBgPos may lower minScale, so the minimum is checked after that call.
    ASSERT_TRUE(finite(c.minScale));
    ASSERT_TRUE(finite(c.clipOffset(in.point())));
    const uint32_t w = static_cast<uint32_t>(in.pick(3000)), h = static_cast<uint32_t>(in.pick(3000));
    ASSERT_TRUE(finite(c.calculateImgRgn(w, h, in.pick(2) ? kOvOrderBg : kOvOrderNormal, c.offset, c.scale, true)));
    ASSERT_TRUE(finite(c.calculateMediaRgn(kOvDrawAudio)));
    // Dividing by 1e30 shrinks the 1e38 band to a few hundred, so toWbCoord is tested on its own
    // mapping rather than on input that is already near overflow.
    OvPoint p{in.any() / 1e30f, in.any() / 1e30f};
    c.toWbCoord(p);
    ASSERT_TRUE(finite(p));
    OvPoint rel, px;
    c.toWeb(rel, px);
    ASSERT_TRUE(finite(rel));
}

// Forty seeds of 500 steps each; each seed starts from a fresh default context.
TEST(VisionCtxProperty, RandomFiniteInputsKeepEveryOutputFinite) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        FiniteSource in(seed);
        OrvaneVisionCtx c;
        for (int i = 0; i < 500; ++i) {
            step(c, in);
            checkOutputs(c, in);
            // An ASSERT_* failure returns only from checkOutputs, so the test checks for it here,
            // stops, and reports the seed and step needed to replay the run.
            if (HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << i;
                return;
            }
        }
    }
}

}  // namespace
