/*
 * Carries out the drawer's gestures on the session's engine through its input controller, and each
 * body first answers kKelvoNoEngine or -1 when the engine or the controller is gone. touchBegin
 * stores the controller's draw type in drawType_ and opens whatever the later calls continue: a
 * selection group, a shape drawing, a remove or clip group, or a laser point. touchMove,
 * actionClicked, touchEnd and touchCancel branch on that stored type, and currentShape_ carries
 * the shape a gesture works on between calls. selectText hides a text shape and makes it current,
 * and editText then updates or removes it. eraseBegin, eraseMove and eraseEnd run their own clip
 * group and swap the engine's hot zone size for the stroke.
 */
#include "drawer/KelvoWbDrawerImpl.h"

#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "codes/KelvoTextFormats.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionBase.h"
#include "shapes/IOvShapeObj.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// These draw type values are compared with the controller's getDrawType result. kTextShape is
// compared with a shape's getType instead, and it is the only shape type that selectText and
// editText accept.
constexpr int32_t kSelect = 1;
constexpr int32_t kMoveView = 3;
constexpr int32_t kEraseShapes = 10;
constexpr int32_t kEraseClip = 11;
constexpr int32_t kLaser = 18;
constexpr int32_t kStamp = 21;
constexpr int32_t kTextShape = 9;
// The engine is checked before the controller, so a gone engine answers kKelvoNoEngine rather than
// this value.
constexpr int kNoInputController = -1;

// A drawn text goes to the other participants in a message: one that is not UTF-8 is refused.
int refuseNotUtf8(const char* operation) {
  KELVO_LOG(LS_WARNING) << "KelvoWbDrawer::" << operation << " refused, the text is not UTF-8";
  return kKelvoInvalidParam;
}

// Draw events that open and close the input controller's action groups.
constexpr OrvaneWbDrawEvent kSelectBegin = 4;
constexpr OrvaneWbDrawEvent kSelectEnd = 5;
constexpr OrvaneWbDrawEvent kRemoveBegin = 6;
constexpr OrvaneWbDrawEvent kRemoveEnd = 7;
constexpr OrvaneWbDrawEvent kClipBegin = 10;
constexpr OrvaneWbDrawEvent kClipEnd = 11;
constexpr OrvaneWbDrawEvent kTextUpdate = 0;

// These are the draw types that make a shape through onShapeDrawStart, onShapeDrawInProgress and
// onShapeDrawEnd. kStamp (21) is among them, which is why actionClicked can finish a stamp with
// onShapeDrawEnd.
bool drawsShape(int32_t type) {
  switch (type) {
    case 4: case 5: case 6: case 7: case 12: case 13: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

// The draw types whose drawing a touch cancel withdraws (a stamp or eraser stroke has none).
bool cancelsDrawing(int32_t type) { return drawsShape(type) && type != 12 && type != kStamp; }

// The engine's rect is built as left, top, width, height. For example, left 10, top 20, right 110,
// bottom 70 gives 10, 20, 100, 50, and a null rect gives a default OvRect.
OvRect engineRect(const KelvoRect* rect) {
  if (rect == nullptr) {
    return OvRect{};
  }
  return OvRect{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
}

// getType fills the value in place, and it starts value-initialised, so a shape that leaves it
// untouched reads as zero.
int32_t typeOf(IOvShapeObj& shape) {
  OvWbDrawType type{};
  shape.getType(type);
  return static_cast<int32_t>(type);
}

}  // namespace

// The slot is held only weakly, so the drawer never keeps a session's slot alive; engine() locks
// it anew on each call.
KelvoWbDrawerImpl::KelvoWbDrawerImpl(std::weak_ptr<KelvoEngineSlot> link) : link_(std::move(link)) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::ctor";
}

KelvoWbDrawerImpl::~KelvoWbDrawerImpl() {
  KELVO_LOG_THIS(LS_INFO) << "~KelvoWbDrawer::dtor";
  currentShape_.reset();
}

KelvoEngineSlot::EngineRef KelvoWbDrawerImpl::engine() const {
  std::shared_ptr<KelvoEngineSlot> slot = link_.lock();
  // A gone slot and an empty slot both give null, which every body turns into kKelvoNoEngine. The
  // returned reference keeps the engine alive until the body returns.
  return slot != nullptr ? slot->get() : nullptr;
}

void KelvoWbDrawerImpl::cursorAt(IOrvaneWbExternalController& input, OvPoint p, bool finalState) {
  // The bodies pass finalState true only at the close of a gesture: an erase click, the end of a
  // selection, or eraseEnd.
  input.onCursorPos(p, finalState, static_cast<OrvaneAlign>(0));
}

int KelvoWbDrawerImpl::doTouchBegin(float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  // A new gesture drops the previous shape and clears cancelled_, so a cancel affects only the
  // gesture it came in.
  currentShape_.reset();
  cancelled_ = false;
  lastPoint_ = p;
  // The draw type is read once here and kept, so this gesture's later calls follow it even if the
  // controller's type changes meanwhile.
  drawType_ = static_cast<int32_t>(input->getDrawType());
  if (drawType_ == kSelect) {
    input->onShapeActionGroupBegin(kSelectBegin);
    currentShape_ = input->onShapeSelect(p);
  } else if (drawsShape(drawType_)) {
    currentShape_ = input->onShapeDrawStart(static_cast<OvWbDrawType>(drawType_), p);
  } else if (drawType_ == kEraseShapes) {
    input->onShapeActionGroupBegin(kRemoveBegin);
    input->onEraserPosDraw(p, false);
  } else if (drawType_ == kEraseClip) {
    input->onShapeActionGroupBegin(kClipBegin);
    input->onShapeClip(p);
    input->onEraserPosDraw(p, false);
    cursorAt(*input, p, false);
  } else if (drawType_ == kLaser) {
    input->onLaserDraw(p, false);
  }
  // Only a select that hit a shape, or a drawing that started, gives kKelvoOk. An erase, clip or
  // laser touch sets no shape and answers kKelvoFailed, while its group stays open for the move
  // and end calls.
  return currentShape_ != nullptr ? kKelvoOk : kKelvoFailed;
}

int KelvoWbDrawerImpl::doActionClicked(float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  // A stamp is finished on a click. An erase click removes the one shape under p unless the
  // gesture was cancelled, and then always closes the remove group that touchBegin opened.
  if (drawType_ == kStamp) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::actionClicked, stamp shape";
    input->onShapeDrawEnd(p);
  } else if (drawType_ == kEraseShapes) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::actionClicked, erase shape";
    std::shared_ptr<IOvShapeObj> shape = input->onShapeSelect(p);
    if (shape != nullptr && !cancelled_) {
      KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::actionClicked, erase shape, type=" << typeOf(*shape);
      input->onShapeRemove(shape);
      cursorAt(*input, p, true);
    }
    input->onShapeActionGroupEnd(kRemoveEnd);
  }
  return kKelvoOk;
}

int KelvoWbDrawerImpl::doFocusPoint(float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  // A focus point reaches the engine only in select mode; with any other stored draw type the call
  // does nothing and answers kKelvoOk.
  return drawType_ == kSelect ? mapEngineResult(current->focusOnWhiteboardViewPoint(OvPoint{x, y})) : kKelvoOk;
}

// Handles a move that has no current shape. Shape erasing removes every shape on the segment from
// lastPoint_ to p unless the gesture was cancelled, clipping clips at p, and laser draws at p. The
// eraser paths advance lastPoint_ so the next move covers only the new segment.
void KelvoWbDrawerImpl::moveWithoutShape(IOrvaneWbEngine& engine, IOrvaneWbExternalController& input, OvPoint p,
                                         float dx, float dy) {
  if (drawType_ == kMoveView) {
    // The view shifts by the deltas as given, whereas pan negates and truncates them.
    engine.updateWhiteboardViewWithOffset(dx, dy);
  } else if (drawType_ == kEraseShapes) {
    std::vector<std::shared_ptr<IOvShapeObj>> shapes = input.onShapeSelect(p, lastPoint_);
    if (!cancelled_) {
      for (const std::shared_ptr<IOvShapeObj>& shape : shapes) {
        input.onShapeRemove(shape);
      }
    }
    input.onEraserPosDraw(p, false);
    lastPoint_ = p;
    cursorAt(input, p, false);
  } else if (drawType_ == kEraseClip) {
    input.onShapeActionGroupBegin(kClipBegin);
    input.onShapeClip(p);
    lastPoint_ = p;
    input.onEraserPosDraw(p, false);
    cursorAt(input, p, false);
  } else if (drawType_ == kLaser) {
    input.onLaserDraw(p, false);
  }
}

int KelvoWbDrawerImpl::doTouchMove(float x, float y, float dx, float dy) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  if (currentShape_ == nullptr) {
    moveWithoutShape(*current, *input, p, dx, dy);
    return kKelvoOk;
  }
  // With a current shape, a drawing type extends the stroke to p. Select moves the shape by the
  // opposite of the deltas, so rect (100,100,200,150) with dx 5, dy -3 becomes (95,103,195,153).
  if (drawsShape(drawType_)) {
    return mapEngineResult(input->onShapeDrawInProgress(p, false));
  }
  if (drawType_ == kSelect) {
    OvRectRgn region;
    currentShape_->getShapeRect(region);
    region = OvRectRgn{region.left - dx, region.top - dy, region.right - dx, region.bottom - dy};
    input->onShapeMove(region, currentShape_, nullptr);
    if (cursorFollow_) {
      cursorAt(*input, p, false);
    }
  }
  return kKelvoOk;
}

int KelvoWbDrawerImpl::doPan(float, float, float dx, float dy) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  if (!viewGestureEnabled_) {
    return kKelvoUnsupported;
  }
  // The view moves by the negated, truncated deltas, so dx 12.7, dy -3.4 gives an offset of -12
  // and 3. The first two arguments are not used.
  return mapEngineResult(current->updateWhiteboardViewWithOffset(-std::trunc(dx), -std::trunc(dy)));
}

int KelvoWbDrawerImpl::doScale(float factor, float cx, float cy) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  if (!viewGestureEnabled_) {
    return kKelvoUnsupported;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  // In select mode, a pinch over a shape scales that shape about (cx, cy) instead of the view.
  // Each edge's distance from the centre is multiplied by factor, so left 110 with cx 100 and
  // factor 2 becomes 120. currentShape_ is replaced by whatever shape is found there, or by null.
  if (drawType_ == kSelect && input != nullptr) {
    currentShape_ = input->onInShapeRgn(OvPoint{cx, cy});
    if (currentShape_ != nullptr) {
      OvRectRgn region;
      currentShape_->getShapeRect(region);
      const OvRectRgn scaled{(region.left - cx) * factor + cx, (region.top - cy) * factor + cy,
                             (region.right - cx) * factor + cx, (region.bottom - cy) * factor + cy};
      input->onShapeMove(scaled, currentShape_, nullptr);
      if (cursorFollow_) {
        cursorAt(*input, OvPoint{scaled.left, scaled.top}, false);
      }
      return kKelvoOk;
    }
  }
  // Otherwise, including when there is no controller, the view scales about the centre truncated
  // to whole units.
  return mapEngineResult(current->updateWhiteboardViewWithScale(factor, OvPoint{std::trunc(cx), std::trunc(cy)}));
}

int KelvoWbDrawerImpl::doTouchEnd(float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  // result stays 0 where a branch gives no engine result, as in the clip branch or a draw type
  // none of the branches handles.
  int result = 0;
  if (drawType_ == kSelect) {
    result = input->onShapeActionGroupEnd(kSelectEnd);
    if (cursorFollow_) {
      cursorAt(*input, p, true);
    }
  } else if (drawsShape(drawType_)) {
    result = input->onShapeDrawEnd(p);
  } else if (drawType_ == kEraseShapes) {
    result = input->onShapeActionGroupEnd(kRemoveEnd);
    input->onEraserPosDraw(p, true);
    input->onCursorClear(true);
  } else if (drawType_ == kEraseClip) {
    input->onShapeClip(p, lastPoint_);
    input->onShapeActionGroupEnd(kClipEnd);
    input->onEraserPosDraw(p, true);
    input->onCursorClear(true);
  } else if (drawType_ == kLaser) {
    result = input->onLaserDraw(p, false);
  }
  // The shape is dropped after every end, so a move without a new touchBegin goes to
  // moveWithoutShape.
  currentShape_.reset();
  return mapEngineResult(result);
}

int KelvoWbDrawerImpl::doTouchCancel() {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  int result = 0;
  // A cancel withdraws a drawing in progress or cancels an open remove or clip group. cancelled_
  // then stops actionClicked and later moves from removing shapes until the next touchBegin.
  if (cancelsDrawing(drawType_)) {
    result = input->onShapeDrawCancel();
  } else if (drawType_ == kEraseShapes || drawType_ == kEraseClip) {
    result = input->onShapeActionGroupCancel();
  }
  currentShape_.reset();
  cancelled_ = true;
  return mapEngineResult(result);
}

int KelvoWbDrawerImpl::doDrawText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) {
  // The UTF-8 check comes before the engine lookup, so text that is not UTF-8 is refused with
  // kKelvoInvalidParam even when there is no engine.
  if (!isUtf8Text(text)) {
    return refuseNotUtf8("drawText");
  }
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  // A null text becomes empty and is refused along with a null rect. The engine receives the byte
  // length, not a character count.
  const std::string content = text != nullptr ? text : "";
  if (content.empty() || rect == nullptr) {
    return kKelvoInvalidParam;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::drawText, l=" << rect->left << ", t=" << rect->top
                          << ", r=" << rect->right << ", b" << rect->bottom;
  return mapEngineResult(input->onTextDraw(toEngineTextFormat(format), content.c_str(), content.size(), engineRect(rect)));
}

int KelvoWbDrawerImpl::doEditText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) {
  if (!isUtf8Text(text)) {
    return refuseNotUtf8("editText");  // the current shape stays current
  }
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  const std::string content = text != nullptr ? text : "";
  if (!content.empty() && rect == nullptr) {
    return kKelvoInvalidParam;
  }
  // The current shape is taken out here, so every outcome from this point on leaves no current
  // shape. An early return above keeps it current.
  std::shared_ptr<IOvShapeObj> shape = std::move(currentShape_);
  currentShape_.reset();
  if (shape == nullptr || typeOf(*shape) != kTextShape) {
    return kKelvoMissing;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  // Non-empty text shows the shape that selectText hid and updates it inside one text-update
  // group. Empty text removes the shape inside a remove group instead.
  if (!content.empty()) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::editText, l=" << rect->left << ", t=" << rect->top
                            << ", r=" << rect->right << ", b" << rect->bottom;
    shape->setVisible(true);
    input->onShapeActionGroupBegin(kTextUpdate);
    input->onTextUpdate(toEngineTextFormat(format), content.c_str(), content.size(), engineRect(rect), shape);
    input->onShapeActionGroupEnd(kTextUpdate);
  } else {
    KELVO_LOG_THIS(LS_INFO) << "KelvoWbDrawer::editText, delete text";
    input->onShapeActionGroupBegin(kRemoveBegin);
    input->onShapeRemove(shape);
    input->onShapeActionGroupEnd(kRemoveEnd);
  }
  return kKelvoOk;
}

int KelvoWbDrawerImpl::doSelectText(KelvoTextFormat* format, KLString* text, KelvoRect* rect, float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  // This check uses the controller's draw type right now, not the drawType_ stored at touchBegin.
  if (static_cast<int32_t>(input->getDrawType()) != kSelect) {
    return kKelvoMissing;
  }
  std::shared_ptr<IOvShapeObj> shape = input->onShapeSelect(OvPoint{x, y});
  if (shape == nullptr || typeOf(*shape) != kTextShape) {
    return kKelvoFailed;
  }
  // The text handed out is the selected shape's: it is the one the host goes on to edit.
  OvRectRgn region;
  shape->getShapeRect(region);
  if (rect != nullptr) {
    *rect = KelvoRect{region.left, region.top, region.right, region.bottom};
  }
  OvTextFormat engineText;
  shape->getTextFormat(engineText);
  if (format != nullptr) {
    *format = fromEngineTextFormat(engineText);
  }
  if (text != nullptr) {
    OvTextInfo info;
    shape->getTextInfo(info);
    *text = KLString(info.text.c_str());
  }
  // The selected shape becomes current and stays hidden until editText shows it again or removes
  // it.
  currentShape_ = shape;
  currentShape_->setVisible(false);
  return kKelvoOk;
}

int KelvoWbDrawerImpl::doEraseBegin(float x, float y, float size) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  // The engine's hot zone size is saved and then set to the eraser's size for this stroke;
  // eraseEnd writes the saved value back.
  current->getOption(kOptionHotZoneSize, &savedHotZoneSize_, sizeof(savedHotZoneSize_));
  current->setOption(kOptionHotZoneSize, &size, sizeof(size));
  input->onShapeActionGroupBegin(kClipBegin);
  input->onShapeClip(p);
  input->onEraserPosDraw(p, false);
  cursorAt(*input, p, false);
  eraseLastPoint_ = p;
  return kKelvoOk;
}

int KelvoWbDrawerImpl::doEraseMove(float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  // Each move clips along the segment from the previous erase point to p, then advances
  // eraseLastPoint_.
  input->onShapeClip(p, eraseLastPoint_);
  input->onEraserPosDraw(p, false);
  cursorAt(*input, p, false);
  eraseLastPoint_ = p;
  return kKelvoOk;
}

int KelvoWbDrawerImpl::doEraseEnd(float x, float y) {
  const KelvoEngineSlot::EngineRef current = engine();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = KelvoSessionBase::inputControllerOf(*current);
  if (input == nullptr) {
    return kNoInputController;
  }
  const OvPoint p{x, y};
  // The last segment is clipped before the group closes. Then the eraser and cursor are drawn as
  // final, and the hot zone size saved by eraseBegin is restored.
  input->onShapeClip(p, eraseLastPoint_);
  input->onShapeActionGroupEnd(kClipEnd);
  input->onEraserPosDraw(p, true);
  cursorAt(*input, p, true);
  float restored = savedHotZoneSize_;
  current->setOption(kOptionHotZoneSize, &restored, sizeof(restored));
  return kKelvoOk;
}

// Once the link is emptied, every later call answers kKelvoNoEngine. The object itself remains
// until destroyKelvoWbDrawer deletes it.
void KelvoWbDrawerImpl::doRelease() {
  currentShape_.reset();
  link_.reset();
}

}  // namespace kelvo
