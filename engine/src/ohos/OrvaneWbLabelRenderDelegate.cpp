/*
 * Draws overlay items on canvas_: peers' cursors with name labels, frames and handles of the
 * selected shapes, a dashed tracker rectangle, and a laser pointer with a fading trail. Each part
 * keeps its own mutex; producers update state under it, and draw methods copy what they need and
 * call into shapes with no lock held. Selection drags work from a snapshot: inSelectObjects picks
 * a target and records the start regions and point, and each dragObjects call applies the offset
 * from that point to them. The trail is animated by a chain of one-shot timer ticks started from
 * onUpdateLaser, each arming the next while points remain, until stopLaserTimer closes the chain.
 */
#include "ohos/OrvaneWbLabelRenderDelegate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ffrt/timer.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "native_drawing/drawing_brush.h"
#include "native_drawing/drawing_canvas.h"
#include "native_drawing/drawing_color.h"
#include "native_drawing/drawing_font.h"
#include "native_drawing/drawing_path.h"
#include "native_drawing/drawing_path_effect.h"
#include "native_drawing/drawing_pen.h"
#include "native_drawing/drawing_pixel_map.h"
#include "native_drawing/drawing_rect.h"
#include "native_drawing/drawing_sampling_options.h"
#include "native_drawing/drawing_text_blob.h"
#include "ohos/OrvaneArgbColor.h"
#include "window_manager/oh_display_manager.h"

namespace {

constexpr ffrt_qos_t kTrailTimerQos = ffrt_qos_default;  // 2
// The timer is started without repeat; each tick that finds points left starts the next, so frames
// come about every 20 ms only while a trail exists.
constexpr uint64_t kTrailTimerPeriodMs = 20;
constexpr size_t kLabelMaxBytes = 10;
constexpr float kLabelTextSize = 24;
constexpr uint32_t kFrameColor = 0xFF101010u;  // ARGB 255, 16, 16, 16

// A peer's colour channel: clamped to [0, 1] (NaN as 0) before it is scaled to a byte.
using orvane::argb;
using orvane::channelByte;

// The label of a cursor: the name, or when it is longer than 10 bytes its first bytes up to a
// code-point boundary at most 10 bytes in, followed by "..". Names come from peers, so a cut in
// the middle of a UTF-8 sequence would hand the text renderer invalid UTF-8.
std::string labelText(const std::string& name) {
  // Worked case: nine ASCII bytes then a three-byte character at bytes 9 to 11. name[10] is a
  // continuation byte, so cut steps back to 9, the character's lead byte, and the label is the
  // nine bytes plus "..". A 12-byte ASCII name keeps its first 10 bytes.
  if (name.size() <= kLabelMaxBytes) return name;
  size_t cut = kLabelMaxBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "..";
}

// Positions from peers reach the float-to-int conversions of the drawing library; NaN and the
// infinities are refused before they are stored.
bool finitePoint(float x, float y) { return std::isfinite(x) && std::isfinite(y); }
bool finitePoint(OvPoint p) { return finitePoint(p.x, p.y); }
bool finiteRegion(const OvRectRgn& r) { return finitePoint(r.left, r.top) && finitePoint(r.right, r.bottom); }

bool isLocalCursorUser(const orvane::UserID& user) { return user.userId == "self" && user.appId == "admin"; }

// Draws the whole of a picture into the destination box with linear filtering and mipmaps.
void drawPicture(OH_Drawing_Canvas* canvas, OH_PixelmapNative* picture, float size, float left, float top) {
  OH_Drawing_PixelMap* map = OH_Drawing_PixelMapGetFromOhPixelMapNative(picture);
  if (map == nullptr) return;
  // The source box is the picture's top-left size × size pixels and the destination the same size
  // at (left, top), so the picture is drawn unscaled.
  OH_Drawing_Rect* src = OH_Drawing_RectCreate(0, 0, size, size);
  OH_Drawing_Rect* dst = OH_Drawing_RectCreate(left, top, left + size, top + size);
  OH_Drawing_SamplingOptions* sampling = OH_Drawing_SamplingOptionsCreate(FILTER_MODE_LINEAR, MIPMAP_MODE_LINEAR);
  OH_Drawing_CanvasDrawPixelMapRect(canvas, map, src, dst, sampling);
  OH_Drawing_SamplingOptionsDestroy(sampling);
  OH_Drawing_RectDestroy(dst);
  OH_Drawing_RectDestroy(src);
  OH_Drawing_PixelMapDissolve(map);
}

}  // namespace

OrvaneWbLabelRenderDelegate::OrvaneWbLabelRenderDelegate(TickSource tick) : tick_(std::move(tick)) {
  initCursorBitmap();
  initDrawingResource();
  int32_t dpi = 160;
  // A failed density query or a non-positive answer falls back to 160, so the handle size is
  // always computed from a positive density.
  if (OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi) != DISPLAY_MANAGER_OK || dpi <= 0) dpi = 160;
  handleSize_ = orvane::vp2px(8, dpi);
}

OrvaneWbLabelRenderDelegate::~OrvaneWbLabelRenderDelegate() {
  // Stops the laser tick chain first: each tick is given this object as its data, so none may run
  // once the members below are gone.
  stopLaserTimer();
  OH_Drawing_PenDestroy(framePen_);
  OH_Drawing_PenDestroy(handlePen_);
  OH_Drawing_PenDestroy(trackerPen_);
  OH_Drawing_PenDestroy(trailPen_);
  OH_Drawing_PathEffectDestroy(frameDash_);
  OH_Drawing_PathEffectDestroy(trackerDash_);
  if (trackRect_ != nullptr) OH_Drawing_RectDestroy(trackRect_);
  pictures_.release();
  ORVANE_LOG(LS_INFO) << "~OrvaneWbLabelRenderDelegate end";
}

void OrvaneWbLabelRenderDelegate::initCursorBitmap() { pictures_.load(); }

// Frame and tracker dashes alternate 4 on 4 off and 2 on 2 off; the trail pen's width and colour
// are set again on every trail pass.
void OrvaneWbLabelRenderDelegate::initDrawingResource() {
  float frameIntervals[] = {4, 4, 4, 4};
  float trackerIntervals[] = {2, 2, 2, 2};
  frameDash_ = OH_Drawing_CreateDashPathEffect(frameIntervals, 4, 0);
  trackerDash_ = OH_Drawing_CreateDashPathEffect(trackerIntervals, 4, 0);

  framePen_ = OH_Drawing_PenCreate();
  OH_Drawing_PenSetColor(framePen_, kFrameColor);
  OH_Drawing_PenSetWidth(framePen_, 1.0f);
  OH_Drawing_PenSetPathEffect(framePen_, frameDash_);

  handlePen_ = OH_Drawing_PenCreate();
  OH_Drawing_PenSetColor(handlePen_, kFrameColor);
  OH_Drawing_PenSetWidth(handlePen_, 1.0f);

  trackerPen_ = OH_Drawing_PenCreate();
  OH_Drawing_PenSetColor(trackerPen_, kFrameColor);
  OH_Drawing_PenSetWidth(trackerPen_, 1.0f);
  OH_Drawing_PenSetPathEffect(trackerPen_, trackerDash_);

  trailPen_ = OH_Drawing_PenCreate();
  OH_Drawing_PenSetColor(trailPen_, argb(255, 255, 0, 0));
  OH_Drawing_PenSetJoin(trailPen_, LINE_ROUND_JOIN);
}

int64_t OrvaneWbLabelRenderDelegate::now() const {
  // An injected tick source, when given, replaces the system clock for the trail's timestamps and
  // pruning.
  return tick_ ? tick_() : static_cast<int64_t>(orvane::getTickCountMS());
}

// ---- cursors ----

void OrvaneWbLabelRenderDelegate::onCursorAdded(OrvaneCursor cursor) {
  // Non-finite positions are refused. A user already listed is left as it is: adding again does
  // not update it; onCursorUpdated does.
  if (!finitePoint(cursor.x, cursor.y)) return;
  std::lock_guard<std::mutex> lock(cursorMutex_);
  for (const OrvaneCursor& c : cursors_)
    if (c.user == cursor.user) return;
  cursors_.push_back(std::move(cursor));
}

// Copies position, type and colour only; name and alignment stay as first added. An update for a
// user not listed adds the cursor whole.
void OrvaneWbLabelRenderDelegate::onCursorUpdated(OrvaneCursor cursor) {
  if (!finitePoint(cursor.x, cursor.y)) return;
  std::lock_guard<std::mutex> lock(cursorMutex_);
  for (OrvaneCursor& c : cursors_) {
    if (c.user != cursor.user) continue;
    c.x = cursor.x;
    c.y = cursor.y;
    c.type = cursor.type;
    c.color = cursor.color;
    return;
  }
  cursors_.push_back(std::move(cursor));
}

void OrvaneWbLabelRenderDelegate::onCursorRemoved(orvane::UserID user) {
  std::lock_guard<std::mutex> lock(cursorMutex_);
  std::erase_if(cursors_, [&](const OrvaneCursor& c) { return c.user == user; });
}

void OrvaneWbLabelRenderDelegate::onRemoveAllCursor() {
  std::lock_guard<std::mutex> lock(cursorMutex_);
  cursors_.clear();
}

// Reads canvas_ once and draws each cursor's picture and label with one brush, font and bounds
// rect made per pass and destroyed at the end. The cursor lock is held for the whole pass, so
// cursor updates wait until it ends.
void OrvaneWbLabelRenderDelegate::drawCursor() {
  OH_Drawing_Canvas* canvas = canvas_;
  if (canvas == nullptr) return;
  std::lock_guard<std::mutex> lock(cursorMutex_);
  OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
  OH_Drawing_Font* font = OH_Drawing_FontCreate();
  OH_Drawing_FontSetTextSize(font, kLabelTextSize);
  OH_Drawing_Rect* bounds = OH_Drawing_RectCreate(0, 0, 0, 0);
  // No pen, so the label boxes below are filled by the brush alone without an outline.
  OH_Drawing_CanvasDetachPen(canvas);
  for (const OrvaneCursor& cursor : cursors_) {
    const std::string text = labelText(cursor.name);
    OH_Drawing_TextBlob* blob = OH_Drawing_TextBlobCreateFromString(text.c_str(), font, TEXT_ENCODING_UTF8);
    float w = 0, h = 0;
    // Without a blob the width and height stay 0: a 4 × 4 box is still drawn, with no text.
    if (blob != nullptr) {
      OH_Drawing_TextBlobGetBounds(blob, bounds);
      w = OH_Drawing_RectGetWidth(bounds);
      h = OH_Drawing_RectGetHeight(bounds);
    }
    const float x = cursor.x, y = cursor.y;
    float gap = 0;
    // Picture cursors put the label's bottom at y - hot.y, the picture's top edge, so the label
    // sits right above the picture.
    if (cursor.type >= kOrvaneCursorDraw && cursor.type <= kOrvaneCursorPolygon) {
      const OrvaneCursorPictures::Hotspot hot = OrvaneCursorPictures::hotspot(cursor.type);
      // A picture that failed to decode is left out; the label keeps its place.
      if (OH_PixelmapNative* picture = pictures_.cursor(cursor.type))
        drawPicture(canvas, picture, OrvaneCursorPictures::kCursorSize, x - hot.x, y - hot.y);
      gap = hot.y;
    } else {
      // Cursors without a picture keep the label 24 px above the point for a user
      // isLocalCursorUser matches and 12 px for any other.
      gap = isLocalCursorUser(cursor.user) ? 24 : 12;
    }
    // Box width is w + 4: centre spans x - w/2 - 2 to x + w/2 + 2, right ends it at x, any other
    // alignment starts it at x. With w 40 and centre, the box runs from x - 22 to x + 22.
    float shift = 0;
    if (cursor.align == kOrvaneAlignCenter)
      shift = -(w / 2 + 2);
    else if (cursor.align == kOrvaneAlignRight)
      shift = -(w + 4);

    OH_Drawing_BrushSetColor(brush, argb(channelByte(cursor.color.a), channelByte(cursor.color.r),
                                         channelByte(cursor.color.g), channelByte(cursor.color.b)));
    OH_Drawing_CanvasAttachBrush(canvas, brush);
    // The box is h + 4 tall with its bottom at y - gap; the text baseline sits 2 px inside its
    // bottom and left edges.
    OH_Drawing_Rect* box = OH_Drawing_RectCreate(x + shift, y - gap - 4 - h, x + shift + w + 4, y - gap);
    OH_Drawing_CanvasDrawRect(canvas, box);
    OH_Drawing_RectDestroy(box);
    if (blob != nullptr) {
      OH_Drawing_BrushSetColor(brush, argb(255, 255, 255, 255));
      OH_Drawing_CanvasAttachBrush(canvas, brush);
      OH_Drawing_CanvasDrawTextBlob(canvas, blob, x + shift + 2, y - gap - 2);
      OH_Drawing_TextBlobDestroy(blob);
    }
  }
  OH_Drawing_CanvasDetachBrush(canvas);
  OH_Drawing_RectDestroy(bounds);
  OH_Drawing_FontDestroy(font);
  OH_Drawing_BrushDestroy(brush);
}

// ---- selection ----

namespace {

OvRectRgn regionOf(IOvShapeObj& shape) {
  OvRectRgn rgn;
  shape.getShapeRect(rgn);
  return rgn;
}

// A shape whose getType leaves the value unset is kOvDrawUnknown, which hitAnchor and
// drawShapeBorder give the eight box handles.
OvWbDrawType typeOf(IOvShapeObj& shape) {
  OvWbDrawType type = kOvDrawUnknown;
  shape.getType(type);
  return type;
}

}  // namespace

// Replaces the whole selection; the shape is read before the lock. Resetting dragTarget_ ends any
// drag: dragObjects returns nothing until inSelectObjects picks a target again. A null shape just
// clears.
void OrvaneWbLabelRenderDelegate::onSelectObject(std::shared_ptr<IOvShapeObj> shape) {
  OvShapeID id;
  OvRectRgn rgn;
  if (shape) {
    id = shape->getShapeId();
    rgn = regionOf(*shape);
  }
  std::lock_guard<std::mutex> lock(selectionMutex_);
  selected_.clear();
  selectedIds_.clear();
  regions_.clear();
  dragTarget_.reset();
  if (!shape) return;
  selectedIds_.push_back(std::move(id));
  selected_.push_back(std::move(shape));
  regions_.push_back(rgn);
}

// Adds to the current selection without clearing it; null shapes are skipped.
void OrvaneWbLabelRenderDelegate::onSelectObjects(std::vector<std::shared_ptr<IOvShapeObj>> shapes) {
  // Ids and regions are read before the lock: they are calls into the shape.
  struct Incoming {
    OvShapeID id;
    OvRectRgn rgn;
    std::shared_ptr<IOvShapeObj> shape;
  };
  std::vector<Incoming> incoming;
  for (std::shared_ptr<IOvShapeObj>& shape : shapes)
    if (shape) incoming.push_back({shape->getShapeId(), regionOf(*shape), std::move(shape)});
  std::lock_guard<std::mutex> lock(selectionMutex_);
  for (Incoming& in : incoming) {
    // One entry per shape id: a shape selected twice would be framed and moved twice, and a shape
    // replaced under its id takes the place of the stale object (as drag target too).
    auto same = std::find_if(selectedIds_.begin(), selectedIds_.end(), [&](const OvShapeID& s) { return s == in.id; });
    if (same == selectedIds_.end()) {
      selectedIds_.push_back(in.id);
      selected_.push_back(std::move(in.shape));
      regions_.push_back(in.rgn);
      continue;
    }
    const size_t index = static_cast<size_t>(same - selectedIds_.begin());
    std::shared_ptr<IOvShapeObj>& stale = selected_[index];
    // The drag target compares by pointer, so it is moved to the replacement; otherwise it would
    // no longer be found in selected_ and the drag would stop.
    if (dragTarget_ == stale) dragTarget_ = in.shape;
    stale = std::move(in.shape);
    regions_[index] = in.rgn;
    // A drag in progress continues from the replacement's region.
    if (index < dragStart_.size()) dragStart_[index] = in.rgn;
  }
}

void OrvaneWbLabelRenderDelegate::onUnSelectAll() {
  std::lock_guard<std::mutex> lock(selectionMutex_);
  selected_.clear();
  selectedIds_.clear();
  regions_.clear();
  dragStart_.clear();
  dragTarget_.reset();
}

bool OrvaneWbLabelRenderDelegate::hasObjectSelected() {
  std::lock_guard<std::mutex> lock(selectionMutex_);
  return !selected_.empty();
}

AnchorType OrvaneWbLabelRenderDelegate::currentAnchor() {
  std::lock_guard<std::mutex> lock(selectionMutex_);
  return anchor_;
}

bool OrvaneWbLabelRenderDelegate::inAnchorPoint(OvPoint point, float x, float y) const {
  return orvane::overlay::inAnchorPoint(point, x, y, handleSize_);
}

bool OrvaneWbLabelRenderDelegate::inRect(OvPoint point, const OvRectRgn& rgn) {
  return orvane::overlay::inRect(point, rgn);
}

// Reads the shape's own type and region, not the stored regions_, and takes no lock.
AnchorType OrvaneWbLabelRenderDelegate::anchorTypeWithPoint(OvPoint point, const std::shared_ptr<IOvShapeObj>& shape) {
  if (!shape) return kAnchorNone;
  return anchorAt(point, typeOf(*shape), regionOf(*shape));
}

AnchorType OrvaneWbLabelRenderDelegate::anchorAt(OvPoint point, OvWbDrawType type, const OvRectRgn& rgn) const {
  // Non-finite points or regions answer none before any handle is tested.
  if (!finitePoint(point) || !finiteRegion(rgn)) return kAnchorNone;
  return orvane::overlay::hitAnchor(point, type, rgn, handleSize_);
}

// Starts a drag when the point hits a selected shape. The lock is dropped while the types are
// read, so the selection may change meanwhile; the second pass uses the selection as it then is.
bool OrvaneWbLabelRenderDelegate::inSelectObjects(OvPoint point) {
  std::vector<std::pair<std::shared_ptr<IOvShapeObj>, OvWbDrawType>> shapes;
  {
    std::lock_guard<std::mutex> lock(selectionMutex_);
    for (const auto& shape : selected_) shapes.emplace_back(shape, kOvDrawUnknown);
  }
  // The kinds are read with the lock free: getType is a call into the shape.
  for (auto& [shape, type] : shapes) type = typeOf(*shape);
  std::lock_guard<std::mutex> lock(selectionMutex_);
  // Any earlier drag is dropped first, so a miss leaves no target and anchor_ none.
  dragTarget_.reset();
  dragStart_.clear();
  anchor_ = kAnchorNone;
  // The later a shape was selected, the higher it is tested.
  for (size_t i = selected_.size(); i-- > 0;) {
    auto kind = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.first == selected_[i]; });
    const OvWbDrawType type = kind == shapes.end() ? kOvDrawUnknown : kind->second;  // selected meanwhile
    anchor_ = anchorAt(point, type, regions_[i]);
    if (anchor_ == kAnchorNone) continue;
    dragTarget_ = selected_[i];
    dragOrigin_ = point;
    // All regions are kept, not only the target's, so a move from inside can shift every selected
    // shape from its start.
    dragStart_ = regions_;
    dragStartAnchor_ = anchor_;
    return true;
  }
  return false;
}

// Each call applies the whole offset from dragOrigin_ to the start regions, so results never
// accumulate: origin (100, 100) and point (110, 95) give d (10, -5), and start region (0, 0, 50,
// 50) becomes (10, -5, 60, 45).
std::vector<OrvaneShapeDrag> OrvaneWbLabelRenderDelegate::dragObjects(OvPoint point) {
  std::vector<OrvaneShapeDrag> moves;
  if (!finitePoint(point)) return moves;
  std::lock_guard<std::mutex> lock(selectionMutex_);
  // If the selection gained or lost entries since the drag began, the sizes differ and the drag
  // yields nothing.
  if (!dragTarget_ || dragStart_.size() != selected_.size()) return moves;
  const OvPoint d{point.x - dragOrigin_.x, point.y - dragOrigin_.y};
  if (!finitePoint(d)) return moves;
  if (dragStartAnchor_ == kAnchorInside) {
    for (size_t i = 0; i < selected_.size(); ++i) {
      const OvRectRgn& from = dragStart_[i];
      // A start region that is not finite is skipped, leaving that shape unmoved and unreported.
      if (!finiteRegion(from)) continue;
      regions_[i] = {from.left + d.x, from.top + d.y, from.right + d.x, from.bottom + d.y};
      moves.push_back({selected_[i], regions_[i]});
    }
    return moves;
  }
  const size_t i = static_cast<size_t>(std::find(selected_.begin(), selected_.end(), dragTarget_) - selected_.begin());
  if (i == selected_.size()) return moves;
  OvRectRgn rgn = dragStart_[i];
  AnchorType anchor = dragStartAnchor_;
  // dragRegion works from the start region and start anchor each time, so dragging back across an
  // edge undoes the mirror; anchor_ shows the handle as mirrored for the current point.
  if (!orvane::overlay::dragRegion(rgn, anchor, d)) return moves;
  anchor_ = anchor;
  regions_[i] = rgn;
  moves.push_back({selected_[i], rgn});
  return moves;
}

// Copies shapes and regions under the lock, then reads each type and draws with the lock free.
void OrvaneWbLabelRenderDelegate::drawShapeBorder() {
  if (canvas_ == nullptr) return;
  std::vector<std::pair<std::shared_ptr<IOvShapeObj>, OvRectRgn>> frames;
  {
    std::lock_guard<std::mutex> lock(selectionMutex_);
    for (size_t i = 0; i < selected_.size(); ++i) frames.emplace_back(selected_[i], regions_[i]);
  }
  for (const auto& [shape, rgn] : frames) {
    if (!finiteRegion(rgn)) continue;
    drawShapeBorder(typeOf(*shape), rgn);
  }
  OH_Drawing_CanvasDetachPen(canvas_);
}

// The frame is dashed and unfilled; handles use the solid handle pen and the same handle set
// hitAnchor tests for each kind.
void OrvaneWbLabelRenderDelegate::drawShapeBorder(OvWbDrawType type, const OvRectRgn& rgn) {
  OH_Drawing_CanvasDetachBrush(canvas_);
  OH_Drawing_CanvasAttachPen(canvas_, framePen_);
  OH_Drawing_Rect* frame = OH_Drawing_RectCreate(rgn.left, rgn.top, rgn.right, rgn.bottom);
  OH_Drawing_CanvasDrawRect(canvas_, frame);
  OH_Drawing_RectDestroy(frame);
  OH_Drawing_CanvasAttachPen(canvas_, handlePen_);
  using namespace orvane::overlay;
  if (type == kOvDrawLine || type == kOvDrawArrow) {
    drawResizeHandle(anchorPoint(rgn, kAnchorLineStart));
    drawResizeHandle(anchorPoint(rgn, kAnchorLineEnd));
  } else if (type == kOvDrawText) {
    drawResizeHandle(anchorPoint(rgn, kAnchorLeft));
    drawResizeHandle(anchorPoint(rgn, kAnchorRight));
  } else {
    for (AnchorType a : {kAnchorLeftTop, kAnchorTop, kAnchorRightTop, kAnchorLeft, kAnchorRight, kAnchorLeftBottom,
                         kAnchorBottom, kAnchorRightBottom})
      drawResizeHandle(anchorPoint(rgn, a));
  }
}

void OrvaneWbLabelRenderDelegate::drawResizeHandle(OvPoint point) {
  const float half = handleSize_ / 2;
  // The square matches the one inAnchorPoint hits: handleSize_ wide, centred on the handle.
  OH_Drawing_Rect* square = OH_Drawing_RectCreate(point.x - half, point.y - half, point.x + half, point.y + half);
  OH_Drawing_CanvasDrawRect(canvas_, square);
  OH_Drawing_RectDestroy(square);
}

// ---- tracker ----

void OrvaneWbLabelRenderDelegate::updateTrackRect(OvRectRgn rgn, bool hide) {
  // A region that cannot be drawn hides the tracker rather than keep a stale one.
  if (!finiteRegion(rgn)) hide = true;
  std::lock_guard<std::mutex> lock(trackerMutex_);
  // The rect is made on first show, updated in place after, and destroyed on hide.
  if (hide) {
    if (trackRect_ != nullptr) OH_Drawing_RectDestroy(trackRect_);
    trackRect_ = nullptr;
  } else if (trackRect_ == nullptr) {
    trackRect_ = OH_Drawing_RectCreate(rgn.left, rgn.top, rgn.right, rgn.bottom);
  } else {
    OH_Drawing_RectSetLeft(trackRect_, rgn.left);
    OH_Drawing_RectSetTop(trackRect_, rgn.top);
    OH_Drawing_RectSetRight(trackRect_, rgn.right);
    OH_Drawing_RectSetBottom(trackRect_, rgn.bottom);
  }
}

void OrvaneWbLabelRenderDelegate::drawTracker() {
  if (canvas_ == nullptr) return;
  std::lock_guard<std::mutex> lock(trackerMutex_);
  if (trackRect_ == nullptr) return;
  OH_Drawing_CanvasDetachBrush(canvas_);
  OH_Drawing_CanvasAttachPen(canvas_, trackerPen_);
  OH_Drawing_CanvasDrawRect(canvas_, trackRect_);
  OH_Drawing_CanvasDetachPen(canvas_);
}

// ---- laser ----

void OrvaneWbLabelRenderDelegate::showLaser(bool flag) {
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    laserShown_ = flag;
    // (-1, -1) is a point drawLaser refuses, so nothing shows until the next onUpdateLaser; the
    // trail is kept.
    laserPoint_ = {-1, -1};
  }
  ORVANE_LOG(LS_INFO) << "showLaser " << flag;
}

void OrvaneWbLabelRenderDelegate::enableLaserTrail(bool flag) {
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    trailEnabled_ = flag;
  }
  ORVANE_LOG(LS_INFO) << "enableLaserTrail " << flag;
}

void OrvaneWbLabelRenderDelegate::laserTimerCallback(void* data) {
  // data is the delegate given to ffrt_timer_start in startLaserTick.
  static_cast<OrvaneWbLabelRenderDelegate*>(data)->laserTick();
}

void OrvaneWbLabelRenderDelegate::onUpdateLaser(OvPoint point) {
  if (!finitePoint(point)) return;
  uint64_t seq = 0;
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    laserPoint_ = point;
    trail_.add(point, now());
    // Only the first point of a quiet spell arms a tick; later points join the trail the running
    // chain draws. Once closed, no tick is armed again.
    if (!tickArmed_ && !tickClosed_) {
      tickArmed_ = true;
      // Each armed tick gets a new sequence number, which startLaserTick uses to keep only the
      // newest timer id.
      seq = ++tickSeq_;
    }
  }
  if (seq == 0) return;
  // Started outside the lock; a tick that fires before the id is recorded finds the point above.
  const int32_t id = startLaserTick(seq);
  ORVANE_LOG(LS_INFO) << "onUpdateLaser start timer " << id;
}

void OrvaneWbLabelRenderDelegate::onLaserTimer() {
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    // The trail is pruned at the current time, then onDrawUpdate is called with the lock released.
    trail_.prune(now());
  }
  onDrawUpdate();
}

void OrvaneWbLabelRenderDelegate::laserTick() {
  // The pass asked for here shows the pruned trail, the last one an empty trail.
  onLaserTimer();
  uint64_t seq = 0;
  int32_t ended = -1;
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    // The chain continues while points remain and it is not closed; otherwise tickArmed_ clears,
    // so the next onUpdateLaser starts a new chain.
    if (!trail_.empty() && !tickClosed_) {
      seq = ++tickSeq_;
    } else {
      tickArmed_ = false;
      ended = trailTimerId_;
    }
  }
  if (seq != 0) {
    startLaserTick(seq);
  } else {
    ORVANE_LOG(LS_INFO) << "onLaserTimer stop timer " << ended;
  }
}

int32_t OrvaneWbLabelRenderDelegate::startLaserTick(uint64_t seq) {
  const int32_t id = ffrt_timer_start(kTrailTimerQos, kTrailTimerPeriodMs, this, &laserTimerCallback, false);
  std::lock_guard<std::mutex> lock(laserMutex_);
  // The sequence check keeps an older start from overwriting a newer one's id. A failed start
  // (negative id) clears tickArmed_, so the next laser point tries again.
  if (seq > recordedTickSeq_) {
    recordedTickSeq_ = seq;
    trailTimerId_ = id;
    if (id < 0) tickArmed_ = false;
  }
  return id;
}

void OrvaneWbLabelRenderDelegate::stopLaserTimer() {
  int32_t id = -1;
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    // Closing comes first so neither onUpdateLaser nor laserTick starts another tick; nothing here
    // reopens the chain.
    tickClosed_ = true;
    id = trailTimerId_;
  }
  // Outside the lock: stopping waits for a running tick, which takes the laser mutex. A tick that
  // was running may have started its successor before it saw the chain closed; that one is
  // stopped next. The id is given up only once a stop has returned with no newer tick recorded.
  while (id >= 0) {
    const int ret = ffrt_timer_stop(kTrailTimerQos, id);
    std::lock_guard<std::mutex> lock(laserMutex_);
    if (trailTimerId_ != id) {
      id = trailTimerId_;
      continue;
    }
    // Refused while this tick is still armed: the call comes from the tick's own callback, which
    // cannot be waited for. The id stays; the tick sees the chain closed and starts no other.
    if (ret != 0 && tickArmed_) break;
    trailTimerId_ = -1;
    tickArmed_ = false;
    break;
  }
}

bool OrvaneWbLabelRenderDelegate::laserTimerRunning() {
  std::lock_guard<std::mutex> lock(laserMutex_);
  return tickArmed_;
}

void OrvaneWbLabelRenderDelegate::drawLaser() {
  OH_Drawing_Canvas* canvas = canvas_;
  // Reads canvas_ once; the state is copied under the laser lock and drawn with it released.
  if (canvas == nullptr) return;
  bool shown = false, trailEnabled = false;
  OvPoint point;
  std::vector<OvPointEx> trail;
  {
    std::lock_guard<std::mutex> lock(laserMutex_);
    shown = laserShown_;
    trailEnabled = trailEnabled_;
    point = laserPoint_;
    if (trailEnabled) trail = trail_.points();
  }
  // The >= tests also refuse NaN; a negative coordinate, as set by showLaser, hides the pointer
  // and its trail.
  if (!shown || !(point.x >= 0) || !(point.y >= 0)) return;
  // The trail is drawn before the picture, so the picture lies above it.
  if (trailEnabled && !trail.empty()) drawLaserTrail(trail);
  if (OH_PixelmapNative* laser = pictures_.laser()) {
    const float half = OrvaneCursorPictures::kLaserSize / 2;
    drawPicture(canvas, laser, OrvaneCursorPictures::kLaserSize, point.x - half, point.y - half);
  }
}

void OrvaneWbLabelRenderDelegate::drawLaserTrail(const std::vector<OvPointEx>& trail) {
  const std::vector<OvPointEx> points = orvane::overlay::densifyLaserTrail(trail);
  const size_t m = points.size();
  if (m == 0) return;
  OH_Drawing_CanvasDetachBrush(canvas_);
  // Each pass starts from the trail's faint thin end.
  OH_Drawing_PenSetWidth(trailPen_, 0);
  OH_Drawing_PenSetColor(trailPen_, argb(0, 255, 0, 0));
  OH_Drawing_Path* path = OH_Drawing_PathCreate();
  OvPoint start = points.front().point;
  for (size_t i = 0; i + 1 < m; ++i) {
    const OvPoint p = points[i].point;
    const OvPoint q = points[i + 1].point;
    // Each piece is a quadratic curve from the previous midpoint, through control point p, to the
    // midpoint of p and q, so consecutive pieces meet smoothly.
    const OvPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
    OH_Drawing_PathMoveTo(path, start.x, start.y);
    OH_Drawing_PathQuadTo(path, p.x, p.y, mid.x, mid.y);
    // Segment i of m gets width i × 15 / m and alpha i × 255 / m: with m 10, segment 0 is
    // invisible and segment 5 is 7.5 wide with alpha 127.
    OH_Drawing_PenSetWidth(trailPen_, static_cast<float>(i) * 15.0f / static_cast<float>(m));
    OH_Drawing_PenSetColor(trailPen_, argb(static_cast<uint32_t>((i * 255) / m), 255, 0, 0));
    OH_Drawing_CanvasAttachPen(canvas_, trailPen_);
    OH_Drawing_CanvasDrawPath(canvas_, path);
    // The path is emptied after each draw, since every piece has its own pen width and colour.
    OH_Drawing_PathReset(path);
    start = mid;
  }
  // A straight piece reaches the last point with the last segment's pen; with a single point the
  // loop is skipped and this piece uses the width 0, alpha 0 pen set above.
  const OvPoint last = points.back().point;
  OH_Drawing_PathMoveTo(path, start.x, start.y);
  OH_Drawing_PathLineTo(path, last.x, last.y);
  OH_Drawing_CanvasAttachPen(canvas_, trailPen_);
  OH_Drawing_CanvasDrawPath(canvas_, path);
  OH_Drawing_PathDestroy(path);
  OH_Drawing_CanvasDetachPen(canvas_);
}
