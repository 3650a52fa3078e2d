// A participant's current page as its controller draws it on a headless render thread, read back
// as RGBA rows (top first) for pixel probes.
#pragma once

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <vector>

#include "controller/tests/GlRenderThread.h"
#include "engine/tests/EngineParticipant.h"

namespace enginetest {

// Pixels are row-major RGBA, four bytes each, row 0 at the top; glOk stays false unless the render
// thread reports success.
struct PagePicture {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    bool glOk = false;
    std::vector<uint8_t> rgba;
    // Offset is (y * kWidth + x) * 4, so (2, 1) starts at byte 1288; x must be in [0, 320) and y
    // in [0, 240).
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
    // A dark pixel within three pixels of p.
    bool darkNear(OvPoint p) const {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                // This scans a 7 by 7 square centred on p, so p must lie at least three pixels
                // inside every edge.
                const uint8_t* px = at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                // A pixel counts as dark when its red, green and blue add up to less than 300,
                // that is, an average below 100.
                if (px[0] + px[1] + px[2] < 3 * 100) return true;
            }
        return false;
    }
    bool background(OvPoint p) const {
        // Pixel (2, 2) is taken as the background colour, and all four bytes, alpha included, must
        // match.
        return std::equal(at(2, 2), at(2, 2) + 4, at(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
};

inline PagePicture drawPage(EngineParticipant& p) {
    constexpr int kWidth = PagePicture::kWidth;
    constexpr int kHeight = PagePicture::kHeight;
    PagePicture picture;
    // The latch counts this thread and the render thread, so neither goes on until both have
    // arrived.
    std::latch start(2);
    ctltest::GlRenderThread render(start, kWidth, kHeight, [&](IOvGraphicsDraw* backend) {
        p.controller().draw(backend);
        glFinish();
        std::vector<uint8_t> raw(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        picture.rgba.resize(raw.size());
        const size_t row = static_cast<size_t>(kWidth) * 4;
        // glReadPixels gives the bottom row first, so picture row y takes raw row kHeight - 1 - y;
        // row 0 takes raw row 239.
        for (int y = 0; y < kHeight; ++y) std::copy_n(&raw[(kHeight - 1 - y) * row], row, &picture.rgba[y * row]);
        p.controller().clearDraw(backend);
    });
    start.arrive_and_wait();
    render.join();
    // glOk is read only after join, once the render thread has finished.
    picture.glOk = render.glOk();
    return picture;
}

}  // namespace enginetest
