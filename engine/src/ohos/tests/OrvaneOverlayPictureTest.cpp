// A whole overlay painted into window-like memory: three cursors, a selection with its handles
// and a laser trail. The picture is written under the build folder for people to look at, and
// pixel probes find each part.
#include <gtest/gtest.h>

#include <filesystem>

#include "OverlayTestKit.h"
#include "ffrt/timer_control.h"
#include "multimedia/image_framework/image/pixelmap_pixels.h"
#include "resources/StbCodec.h"
#include "window_manager/display_control.h"

using namespace overlaytest;

namespace {

constexpr Rgba kBackground{236, 236, 236, 255};

bool near(const Rgba& c, const Rgba& want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance && std::abs(c.a - want.a) <= tolerance;
}

std::string describe(const Rgba& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// True when some pixel within `radius` of (x, y) is clearly darker than the background.
bool darkNear(const CanvasOver& t, int x, int y, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const Rgba c = t.at(x + dx, y + dy);
      if (c.r + c.g + c.b < 3 * 150) return true;
    }
  return false;
}

bool reddish(const Rgba& c) { return c.r > 180 && c.g < 160 && c.b < 160 && c.r - c.g > 80; }

TEST(OverlayPicture, CursorsSelectionAndLaserOnOnePicture) {
  zv::platform::setDisplayDensityDpi(320);
  ASSERT_TRUE(zv::platform::setFfrtManualTime(true));
  {
    int64_t clock = 5000;
    TestOverlay overlay([&clock] { return clock; });
    CanvasOver t(480, 320, kBackground);

    struct Peer {
      const char* user;
      const char* name;
      OrvaneCursorType type;
      OrvaneAlign align;
      OvPoint at;
      OvColor color;
      Rgba fill;
    } peers[] = {
        {"alice", "Alice", kOrvaneCursorDraw, kOrvaneAlignLeft, {60, 110}, {0.1f, 0.3f, 0.9f, 1}, {25, 76, 229, 255}},
        {"bob", "Bob", kOrvaneCursorSelect, kOrvaneAlignRight, {430, 90}, {0.1f, 0.6f, 0.2f, 1}, {25, 153, 51, 255}},
        {"carol",
         "Carol Longname",
         kOrvaneCursorNone,
         kOrvaneAlignCenter,
         {250, 300},
         {0.6f, 0.1f, 0.7f, 1},
         {153, 25, 178, 255}},
    };
    for (const Peer& p : peers) {
      OrvaneCursor c;
      c.user = {p.user, "app"};
      c.name = p.name;
      c.x = p.at.x;
      c.y = p.at.y;
      c.type = p.type;
      c.align = p.align;
      c.color = p.color;
      overlay.onCursorAdded(c);
    }
    const OvRectRgn selection{170, 130, 330, 220};
    overlay.onSelectObject(std::make_shared<RegionShape>(kOvDrawRect, selection));
    overlay.showLaser(true);
    overlay.enableLaserTrail(true);
    const OvPoint trail[] = {{40, 290}, {60, 270}, {85, 255}, {110, 245}, {130, 225}, {140, 200}};
    for (const OvPoint& p : trail) overlay.onUpdateLaser(p), clock += 15;

    // One pass in the overlay surface's order.
    overlay.setCanvas(t.canvas);
    overlay.drawShapeBorder();
    overlay.drawTracker();
    overlay.drawCursor();
    overlay.drawLaser();
    overlay.setCanvas(nullptr);

    const std::string dir = ZV_TEST_PICTURE_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_NE(
        orvane::stbcodec::writePng((dir + "/overlay.png").c_str(), t.width, t.height, 4, t.pixels.data(), t.width * 4),
        0);

    const auto ops = t.record();
    // Cursors: each label's box shows the peer's colour just inside its bottom-left corner, and
    // each picture's opaque pixels appear where the picture was placed.
    const auto rects = t.record(DrawOp::Rect);
    size_t label = 0;
    for (const auto& r : rects) {
      if (!r.brush.attached) continue;
      ASSERT_LT(label, 3u);
      const Rgba c = t.at(static_cast<int>(r.rect.left) + 1, static_cast<int>(r.rect.bottom) - 1);
      EXPECT_TRUE(near(c, peers[label].fill, 3)) << peers[label].name << ": " << describe(c);
      ++label;
    }
    EXPECT_EQ(label, 3u);
    size_t pictures = 0;
    for (const auto& op : ops) {
      if (op.op != DrawOp::PixelMapRect) continue;
      ++pictures;
      ZvPixelmapPixels px{};
      ASSERT_EQ(ZvPixelmapNative_GetPixels(op.image, &px), 1);
      // Probe a few fully opaque texels away from the picture's edge (1:1 scale, no blending).
      int probed = 0;
      for (uint32_t y = 2; y + 2 < px.height && probed < 5; y += 3)
        for (uint32_t x = 2; x + 2 < px.width && probed < 5; x += 3) {
          const uint8_t* s = px.pixels + y * px.rowStride + x * 4;
          if (s[3] != 255) continue;
          bool solid = true;  // all neighbours opaque, so filtering cannot change the texel
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              solid = solid && px.pixels[(y + dy) * px.rowStride + (x + dx) * 4 + 3] == 255;
          if (!solid) continue;
          const Rgba want{s[0], s[1], s[2], 255};
          const Rgba got = t.at(static_cast<int>(op.rect.left) + x, static_cast<int>(op.rect.top) + y);
          EXPECT_TRUE(near(got, want, 40)) << "picture at " << op.rect.left << "," << op.rect.top << " texel " << x
                                           << "," << y << ": " << describe(got) << " want " << describe(want);
          ++probed;
        }
      EXPECT_GT(probed, 0);
    }
    EXPECT_EQ(pictures, 3u);  // two cursor pictures and the laser pointer

    // Selection: the dashed frame along the top edge and a dark stroke at each of the 8 handles.
    bool frame = false;
    for (int x = 200; x < 300; ++x) frame = frame || darkNear(t, x, 130, 1);
    EXPECT_TRUE(frame);
    const float midX = (selection.left + selection.right) / 2, midY = (selection.top + selection.bottom) / 2;
    const OvPoint handles[] = {{selection.left, selection.top},  {midX, selection.top},
                               {selection.right, selection.top}, {selection.left, midY},
                               {selection.right, midY},          {selection.left, selection.bottom},
                               {midX, selection.bottom},         {selection.right, selection.bottom}};
    for (const OvPoint& h : handles) {
      // Left side of the 16-px square, half-way between its top corner and the frame line.
      EXPECT_TRUE(darkNear(t, static_cast<int>(h.x) - 8, static_cast<int>(h.y) - 4, 1)) << h.x << "," << h.y;
    }
    // Inside the frame the page shows through.
    EXPECT_TRUE(near(t.at(250, 175), kBackground, 0));

    // Laser: the pointer's red ring around the newest point, and red along the trail behind it.
    const OvPoint tip = trail[5];
    EXPECT_TRUE(reddish(t.at(static_cast<int>(tip.x) + 7, static_cast<int>(tip.y)))) << describe(t.at(147, 200));
    const OvPoint behind{(trail[3].x + trail[4].x) / 2, (trail[3].y + trail[4].y) / 2};
    bool trailSeen = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        trailSeen = trailSeen || reddish(t.at(static_cast<int>(behind.x) + dx, static_cast<int>(behind.y) + dy));
    EXPECT_TRUE(trailSeen);
    // The trail fades: its oldest end is barely tinted.
    const Rgba oldest = t.at(static_cast<int>(trail[0].x), static_cast<int>(trail[0].y));
    EXPECT_FALSE(reddish(oldest)) << describe(oldest);
  }
  zv::platform::setFfrtManualTime(false);
  zv::platform::resetDisplay();
}

}  // namespace
