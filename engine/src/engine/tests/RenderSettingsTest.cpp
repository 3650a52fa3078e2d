// The render settings replay's conditional calls, the opaque rule and the host-number conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/LimitSize.h"
#include "engine/RenderSettings.h"
#include "engine/tests/RecordingRender.h"

namespace {

using enginetest::RecordingRender;
using enginetest::RenderLog;

// NaN and the infinities check that the host-number conversions turn non-finite input into 0 or
// the range's ends instead of undefined casts.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(RenderSettings, TheWindowPositionAndTheLimitGoOnlyWithBothSidesSet) {
    struct Case {
        OvRect pos;
        uint32_t limitWidth, limitHeight;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {{5, 6, 0, 0}, 0, 0, {}},
        {{5, 6, 100, 0}, 1280, 0, {}},
        {{5, 6, 0, 50}, 0, 720, {}},
        {{5, 6, -100, 50}, 1280, 720, {"setLimitSize(1280,720)"}},
        {{5, 6, 100.5f, 50}, 0, 0, {"setRenderWinPos(5,6,100.5,50)"}},
        {{5, 6, 100, 50}, 1280, 720, {"setRenderWinPos(5,6,100,50)", "setLimitSize(1280,720)"}},
    };
    // Each case gets a fresh log and render, so calls from an earlier case never reach this one's
    // filter.
    for (const Case& c : cases) {
        RenderLog log;
        RecordingRender render(log);
        RenderSettings settings;
        settings.windowPos = c.pos;
        RenderBinding binding;
        binding.limitWidth = c.limitWidth;
        binding.limitHeight = c.limitHeight;
        configureRender(render, settings, binding);
        std::vector<std::string> conditional;
        // setViewProxy is kept as well, so an empty expected list also asserts that these bindings
        // never lead to a setViewProxy call.
        for (const auto& call : log.calls())
            if (call.rfind("setRenderWinPos(", 0) == 0 || call.rfind("setLimitSize(", 0) == 0 ||
                call.rfind("setViewProxy(", 0) == 0)
                conditional.push_back(call);
        EXPECT_EQ(conditional, c.sent) << c.pos.width << "x" << c.pos.height << ", limit " << c.limitWidth << "x"
                                       << c.limitHeight;
    }
}

// Types 1, 3, 4 and 5 are expected to show through; the high values check that bits above the
// small types do not make a type show through.
TEST(RenderSettings, TheOpaqueRuleFollowsTheFileTypeMask) {
    for (OrvaneWhiteboardFileType type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const bool showsThrough = type == 1 || type == 3 || type == 4 || type == 5;
        EXPECT_EQ(isOpaqueForFileType(true, type), !showsThrough) << type;
        EXPECT_FALSE(isOpaqueForFileType(false, type)) << type;
    }
}

// ratioMode is assigned after `prop` is made, so `prop` is built with the previous pass's mode;
// only its opaque and handleIsId are checked.
TEST(RenderSettings, ThePropSwitches) {
    RenderSettings settings;
    settings.extView = true;
    settings.renderThread = true;
    settings.autoTrackingWindow = false;
    for (uint32_t mode : {0u, 3u, 4u})
        for (bool synced : {false, true}) {
            const OrvaneWbRenderProp prop = makeRenderProp(settings, true, synced, false);
            settings.ratioMode = mode;
            const OrvaneWbRenderProp inMode = makeRenderProp(settings, false, synced, true);
            EXPECT_EQ(prop.opaque, 1);
            EXPECT_EQ(inMode.opaque, 0);
            EXPECT_EQ(inMode.extView, 1);
            EXPECT_EQ(inMode.autoTrackingWindow, 0);
            EXPECT_EQ(inMode.renderThread, 1);
            EXPECT_EQ(inMode.handleIsId, 1);
            EXPECT_EQ(prop.handleIsId, 0);
            // Only mode 3 without sync is expected to hide the render; modes 0 and 4 stay visible
            // either way.
            EXPECT_EQ(inMode.visible, (mode == 3 && !synced) ? 0 : 1) << mode << synced;
        }
}

// Sizes truncate toward zero; negatives and NaN give 0; anything past the range gives UINT32_MAX.
// 4294967040 (2^32 - 256) is the largest float below 2^32, so it must pass through unchanged.
TEST(HostNumbers, SizesAndOffsetsBecomeWholePixelsWithinRange) {
    const std::vector<std::pair<float, uint32_t>> sizes = {
        {640.9f, 640}, {0.5f, 0}, {-3, 0}, {kNaN, 0}, {-kInf, 0}, {kInf, UINT32_MAX}, {1e20f, UINT32_MAX},
        {4294967040.0f, 4294967040u}};
    for (const auto& [in, out] : sizes) EXPECT_EQ(toLimitDimension(in), out) << in;
    // Offsets also truncate toward zero (-2.9 gives -2). 2147483520 is the largest float below
    // 2^31, and -2147483648 is exactly INT32_MIN.
    const std::vector<std::pair<float, int32_t>> offsets = {
        {2.9f, 2},          {-2.9f, -2},         {-0.5f, 0},         {kNaN, 0},
        {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}, {kInf, INT32_MAX}, {-kInf, INT32_MIN},
        {2147483520.0f, 2147483520}, {-2147483648.0f, INT32_MIN}};
    for (const auto& [in, out] : offsets) EXPECT_EQ(toOffsetPixels(in), out) << in;
}

}  // namespace
