// A participant's current page as its controller draws it on a headless render thread, read back
// with rows top first, and the pixel probes the two-engine tests use.
#pragma once

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <latch>
#include <vector>

#include "controller/tests/GlRenderThread.h"
#include "engine/tests/EngineParticipant.h"
#include "engine/tests/PixelProbe.h"

namespace enginetest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct PagePicture {
    bool glOk = false;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
    bool darkNear(OvPoint p) const { return enginetest::darkNear(rgba.data(), kWidth, p); }
    bool background(OvPoint p) const { return enginetest::background(rgba.data(), kWidth, p); }
    // Whether the pixel at p has the colour (0xRRGGBBAA, alpha not compared) within tolerance.
    bool colourAt(OvPoint p, uint32_t rgba, int tolerance) const {
        const uint8_t* px = at(static_cast<int>(p.x), static_cast<int>(p.y));
        for (int c = 0; c < 3; ++c) {
            const int want = static_cast<int>((rgba >> (24 - 8 * c)) & 0xff);
            if (std::abs(px[c] - want) > tolerance) return false;
        }
        return true;
    }
};

inline PagePicture drawPage(EngineParticipant& p) {
    PagePicture picture;
    std::latch start(2);
    ctltest::GlRenderThread render(start, kWidth, kHeight, [&](IOvGraphicsDraw* backend) {
        p.controller().draw(backend);
        glFinish();
        std::vector<uint8_t> raw(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        picture.rgba.resize(raw.size());
        const size_t row = static_cast<size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&raw[(kHeight - 1 - y) * row], row, &picture.rgba[y * row]);
        p.controller().clearDraw(backend);
    });
    start.arrive_and_wait();
    render.join();
    picture.glOk = render.glOk();
    return picture;
}

}  // namespace enginetest
