// Remote cursors: their pictures, name labels at each alignment, colours from peers, and the
// cursor list's add, update and remove.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OverlayTestKit.h"
#include "multimedia/image_framework/image/image_control.h"
#include "native_drawing/drawing_font.h"
#include "native_drawing/drawing_rect.h"
#include "native_drawing/drawing_text_blob.h"

using namespace overlaytest;
using zv::platform::drawing::RecordedRect;

namespace {

// Width and height of the ink bounds of `text` at the label size, measured by the drawing stand-in.
std::pair<float, float> labelSize(const std::string& text) {
  // The font is made at size 24 to match the label text size checked below, so these bounds are
  // the ones the overlay lays out. Font, blob and rect are each destroyed before returning, so
  // repeated calls leave nothing live.
  OH_Drawing_Font* font = OH_Drawing_FontCreate();
  OH_Drawing_FontSetTextSize(font, 24);
  OH_Drawing_TextBlob* blob = OH_Drawing_TextBlobCreateFromString(text.c_str(), font, TEXT_ENCODING_UTF8);
  OH_Drawing_Rect* r = OH_Drawing_RectCreate(0, 0, 0, 0);
  OH_Drawing_TextBlobGetBounds(blob, r);
  std::pair<float, float> size{OH_Drawing_RectGetWidth(r), OH_Drawing_RectGetHeight(r)};
  OH_Drawing_RectDestroy(r);
  OH_Drawing_TextBlobDestroy(blob);
  OH_Drawing_FontDestroy(font);
  return size;
}

TEST(OverlayCursor, LabelAndPictureAtEachAlignment) {
  // The picture flag says whether the cursor type draws a 24x24 picture. The picture is placed at
  // the cursor point minus (hotX, hotY). Gap is how far above the cursor's y the label box's
  // bottom sits.
  struct Case {
    OrvaneCursor cursor;
    bool picture;
    float hotX, hotY;  // picture offset
    float gap;
  } cases[] = {
      {cursor("u1", "Alice", 200, 150, kOrvaneCursorDraw, kOrvaneAlignLeft), true, 0, 24, 24},
      {cursor("u2", "Bob", 200, 150, kOrvaneCursorSelect, kOrvaneAlignCenter), true, 12, 12, 12},
      {cursor("u3", "Carol", 200, 150, kOrvaneCursorErase, kOrvaneAlignRight), true, 0, 24, 24},
      {cursor("u4", "Dan", 200, 150, kOrvaneCursorText, kOrvaneAlignCenter), true, 0, 24, 24},
      {cursor("u5", "Eve", 200, 150, kOrvaneCursorPolygon, kOrvaneAlignLeft), true, 12, 12, 12},
      {cursor("u6", "Fay", 200, 150, kOrvaneCursorNone, kOrvaneAlignRight), false, 0, 0, 12},
      {cursor("self", "Me", 200, 150, kOrvaneCursorNone, kOrvaneAlignLeft), false, 0, 0, 12},  // app differs
      {cursor("u7", "Gus", 200, 150, static_cast<OrvaneCursorType>(9), kOrvaneAlignLeft), false, 0, 0, 12},
      {cursor("u8", "Hal", 200, 150, kOrvaneCursorDraw, static_cast<OrvaneAlign>(7)), true, 0, 24, 24},
  };
  // The same user with appId set to "admin" expects a gap of 24, while the "self" row with another
  // app id expects 12, even though neither draws a picture.
  OrvaneCursor local = cursor("self", "Me", 200, 150, kOrvaneCursorNone, kOrvaneAlignCenter);
  local.user.appId = "admin";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({local, false, 0, 0, 24});

  TestOverlay overlay;
  // Each case gets a fresh canvas and an emptied cursor list, so the record holds only this
  // cursor's operations. They come in order: an optional picture, the label box, then its text.
  for (const Case& c : all) {
    SCOPED_TRACE(c.cursor.name);
    CanvasOver target(400, 300);
    overlay.setCanvas(target.canvas);
    overlay.onRemoveAllCursor();
    overlay.onCursorAdded(c.cursor);
    overlay.drawCursor();
    const auto ops = target.record();
    ASSERT_EQ(ops.size(), c.picture ? 3u : 2u);
    size_t next = 0;
    if (c.picture) {
      const auto& pic = ops[next++];
      EXPECT_EQ(pic.op, DrawOp::PixelMapRect);
      // For example, Bob at (200,150) with hotspot (12,12) gives {188,138,212,162}. Draw, erase
      // and text cursors use (0,24) and give {200,126,224,150}.
      EXPECT_EQ(pic.rect, (RecordedRect{200 - c.hotX, 150 - c.hotY, 224 - c.hotX, 174 - c.hotY}));
      EXPECT_EQ(pic.source, (RecordedRect{0, 0, 24, 24}));
      EXPECT_EQ(pic.filterMode, 1);  // linear
      EXPECT_EQ(pic.mipmapMode, 2);  // linear
      EXPECT_NE(pic.image, nullptr);
    }
    const auto [w, h] = labelSize(c.cursor.name);
    ASSERT_GT(w, 0);
    float shift = 0;
    // The box is w+4 wide, with 2 px padding on each side. Left alignment starts it at the cursor
    // x. Centre shifts it by -(w/2+2), and right by -(w+4), so the box then ends exactly at x.
    if (c.cursor.align == kOrvaneAlignCenter) shift = -(w / 2 + 2);
    if (c.cursor.align == kOrvaneAlignRight) shift = -(w + 4);
    const auto& box = ops[next++];
    EXPECT_EQ(box.op, DrawOp::Rect);
    // The box bottom sits gap above the cursor y and the box is h+4 tall. For example, gap 24
    // gives a bottom of 126 and a top of 122-h.
    EXPECT_EQ(box.rect, (RecordedRect{200 + shift, 150 - c.gap - 4 - h, 200 + shift + w + 4, 150 - c.gap}));
    EXPECT_TRUE(box.brush.attached);
    EXPECT_FALSE(box.pen.attached);
    // Cursors made without a colour argument expect an opaque red box.
    EXPECT_EQ(box.brush.color, 0xFFFF0000u);
    const auto& text = ops[next++];
    EXPECT_EQ(text.op, DrawOp::TextBlob);
    EXPECT_EQ(text.text, c.cursor.name);
    EXPECT_FLOAT_EQ(text.textSize, 24);
    // The text origin is 2 px in from the box's left edge and 2 px above its bottom.
    EXPECT_FLOAT_EQ(text.x, 200 + shift + 2);
    EXPECT_FLOAT_EQ(text.y, 150 - c.gap - 2);
    EXPECT_EQ(text.brush.color, 0xFFFFFFFFu);
  }
}

// Names over 10 bytes keep only whole characters within their first 10 bytes, then get "..". Five
// three-byte characters make 15 bytes; the fourth would end at byte 12, so 9 bytes stay. Three
// four-byte ones keep 8 bytes.
TEST(OverlayCursor, LongNamesAreCutAtACodePointBoundary) {
  const struct {
    std::string name, label;
  } cases[] = {
      {"0123456789", "0123456789"},                                     // exactly 10 bytes: whole
      {"0123456789A", "0123456789.."},                                  // 11 bytes: first 10 and ".."
      {"abcdefghi\xC3\xA9", "abcdefghi.."},                             // "é" spans bytes 9-10
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D",  // 5 three-byte characters
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.."},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80.."},  // 4-byte
  };
  TestOverlay overlay;
  for (const auto& c : cases) {
    CanvasOver target(400, 300);
    overlay.setCanvas(target.canvas);
    overlay.onRemoveAllCursor();
    overlay.onCursorAdded(cursor("u", c.name, 100, 100, kOrvaneCursorNone, kOrvaneAlignLeft));
    overlay.drawCursor();
    const auto texts = target.record(DrawOp::TextBlob);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].text, c.label);
  }
}

// Each channel is clamped to [0,1], with NaN counting as 0, then scaled by 255 and truncated. For
// example, 0.5 gives 0x7F and 0.25 gives 0x3F, and alpha is packed the same way into the top byte.
TEST(OverlayCursor, PeerColoursAreClampedBeforePacking) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    OvColor color;
    uint32_t argb;
  } cases[] = {
      {{1, 0, 0, 1}, 0xFFFF0000u},
      {{0.5f, 0.25f, 1, 1}, 0xFF7F3FFFu},       // truncated, not rounded
      {{1.5f, nan, -0.2f, 0.5f}, 0x7FFF0000u},  // above 1, NaN, below 0
      {{inf, -inf, 0, 2}, 0xFFFF0000u},         // alpha above 1 must not spill into a sign bit
      {{0, 0, 0, nan}, 0x00000000u},
  };
  TestOverlay overlay;
  for (const auto& c : cases) {
    CanvasOver target(400, 300);
    overlay.setCanvas(target.canvas);
    overlay.onRemoveAllCursor();
    overlay.onCursorAdded(cursor("u", "Peer", 100, 100, kOrvaneCursorNone, kOrvaneAlignLeft, c.color));
    overlay.drawCursor();
    const auto rects = target.record(DrawOp::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].brush.color, c.argb) << std::hex << c.argb;
  }
}

TEST(OverlayCursor, AddUpdateAndRemove) {
  TestOverlay overlay;
  overlay.onCursorAdded(cursor("a", "Anna", 10, 100, kOrvaneCursorNone, kOrvaneAlignLeft));
  overlay.onCursorAdded(cursor("a", "Other", 50, 200, kOrvaneCursorNone, kOrvaneAlignRight));  // ignored
  // An update of a known user changes only its position and colour. The name and alignment stay
  // from the add, as the later checks show.
  overlay.onCursorUpdated(cursor("a", "Renamed", 30, 120, kOrvaneCursorNone, kOrvaneAlignRight, {0, 0, 1, 1}));
  // An update for an unknown user adds it at the end of the list, after Anna.
  overlay.onCursorUpdated(cursor("b", "Ben", 60, 160, kOrvaneCursorNone, kOrvaneAlignLeft));  // appended
  overlay.onCursorAdded(cursor("c", "Cy", 90, 190, kOrvaneCursorNone, kOrvaneAlignLeft));
  // Removal is keyed by the user pair, so "c" goes and "nobody" changes nothing.
  overlay.onCursorRemoved({"c", "app"});
  overlay.onCursorRemoved({"nobody", "app"});

  CanvasOver target(400, 300);
  overlay.setCanvas(target.canvas);
  overlay.drawCursor();
  const auto texts = target.record(DrawOp::TextBlob);
  const auto rects = target.record(DrawOp::Rect);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Anna");  // name and alignment kept, position and colour updated
  // Anna stays left aligned, so x is the updated 30 plus 2 padding. Y is 120 minus the 12 gap of a
  // pictureless cursor, minus 2.
  EXPECT_FLOAT_EQ(texts[0].x, 32);
  EXPECT_FLOAT_EQ(texts[0].y, 120 - 12 - 2);
  EXPECT_EQ(rects[0].brush.color, 0xFF0000FFu);
  EXPECT_EQ(texts[1].text, "Ben");

  // After removing all cursors, drawCursor emits no operation at all.
  overlay.onRemoveAllCursor();
  CanvasOver empty(400, 300);
  overlay.setCanvas(empty.canvas);
  overlay.drawCursor();
  EXPECT_TRUE(empty.record().empty());
}

TEST(OverlayCursor, PicturesAreReleasedAndFailedOnesSkipped) {
  using zv::platform::ImageCall;
  // These baselines let the test count only the sources and pixelmaps its own overlays create and
  // release.
  const size_t sources = zv::platform::liveImageSourceCount();
  const size_t pixelmaps = zv::platform::livePixelmapCount();
  {
    TestOverlay overlay;
    EXPECT_EQ(zv::platform::liveImageSourceCount(), sources);  // every source released after decoding
    // Constructing an overlay decodes six pictures and keeps their pixelmaps while releasing every
    // source. Destruction drops all six again.
    EXPECT_EQ(zv::platform::livePixelmapCount(), pixelmaps + 6);
  }
  EXPECT_EQ(zv::platform::livePixelmapCount(), pixelmaps);

  // The draw cursor's picture (the first decoded) fails; the second source cannot be made.
  zv::platform::failImageCall(ImageCall::CreatePixelmap, 1, IMAGE_DECODE_FAILED);
  zv::platform::failImageCall(ImageCall::CreateSourceFromData, 2, IMAGE_BAD_SOURCE);
  {
    TestOverlay overlay;
    // Failures are cleared right after construction, so only the constructor's decodes are hit.
    // Two of the six fail, leaving four pixelmaps.
    zv::platform::resetImageFailures();
    EXPECT_EQ(zv::platform::liveImageSourceCount(), sources);
    EXPECT_EQ(zv::platform::livePixelmapCount(), pixelmaps + 4);
    CanvasOver target(400, 300);
    overlay.setCanvas(target.canvas);
    overlay.onCursorAdded(cursor("a", "Anna", 100, 100, kOrvaneCursorDraw, kOrvaneAlignLeft));
    overlay.onCursorAdded(cursor("b", "Ben", 200, 100, kOrvaneCursorSelect, kOrvaneAlignLeft));
    overlay.onCursorAdded(cursor("c", "Cy", 300, 100, kOrvaneCursorErase, kOrvaneAlignLeft));
    overlay.drawCursor();
    const auto pictures = target.record(DrawOp::PixelMapRect);
    ASSERT_EQ(pictures.size(), 1u);  // only the erase cursor's picture decoded
    // The erase cursor at (300,100) with hotspot (0,24) gives {300,76,324,100}.
    EXPECT_EQ(pictures[0].rect, (RecordedRect{300, 76, 324, 100}));
    const auto rects = target.record(DrawOp::Rect);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_FLOAT_EQ(rects[0].rect.bottom, 100 - 24);  // label keeps its place above the missing picture
    // Ben's select cursor keeps the 12 px gap of its (12,12) hotspot even though only the erase
    // picture was drawn.
    EXPECT_FLOAT_EQ(rects[1].rect.bottom, 100 - 12);
  }
  // Leaving the scope must release the four surviving pixelmaps, and no image source may remain.
  EXPECT_EQ(zv::platform::livePixelmapCount(), pixelmaps);
  EXPECT_EQ(zv::platform::liveImageSourceCount(), sources);
}

}  // namespace
