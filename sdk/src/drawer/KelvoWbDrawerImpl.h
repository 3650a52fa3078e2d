// The whiteboard drawer (KelvoWbDrawer.h) over a session's engine slot, held weakly: each call
// takes the slot's counted reference to the session's current engine and keeps it until it
// returns, so the drawer follows an engine re-creation, no re-creation or teardown destroys the
// engine under a call, and it answers -11 once the session or its engine is gone. It keeps the
// shape the current gesture works on and a few flags between calls, without a lock: calls come
// from one thread at a time. No call lets an exception out: it becomes an error line and -1.
#pragma once

#include "drawing/OvGeometry.h"
#include "session/KelvoEngineSlot.h"

#include <zorviwhiteboard/KelvoWbDrawer.h>
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdint>
#include <memory>

class IOrvaneWbEngine;
class IOrvaneWbExternalController;
class IOvShapeObj;

namespace kelvo {

class KelvoWbDrawerImpl final : public KelvoWbDrawerHandle {
 public:
  explicit KelvoWbDrawerImpl(std::weak_ptr<KelvoEngineSlot> link);
  ~KelvoWbDrawerImpl() override;

  void enableViewGesture(bool enable) override { viewGestureEnabled_ = enable; }
  void enableCursorFollow(bool enable) override { cursorFollow_ = enable; }
  int touchBegin(float x, float y) override;
  int actionClicked(float x, float y) override;
  int reserved1() override { return kKelvoNotImplemented; }
  int focusPoint(float x, float y) override;
  int touchMove(float x, float y, float dx, float dy) override;
  int reserved2() override { return kKelvoNotImplemented; }
  int pan(float x, float y, float dx, float dy) override;
  int scale(float factor, float cx, float cy) override;
  int touchEnd(float x, float y) override;
  int touchCancel() override;
  int drawText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) override;
  int editText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) override;
  int selectText(KelvoTextFormat* format, KLString* text, KelvoRect* rect, float x, float y) override;
  int eraseBegin(float x, float y, float size) override;
  int eraseMove(float x, float y) override;
  int eraseEnd(float x, float y) override;
  void release() override;

 private:
  // The session's current engine, held, or null once the session or its engine is gone.
  KelvoEngineSlot::EngineRef engine() const;
  void moveWithoutShape(IOrvaneWbEngine& engine, IOrvaneWbExternalController& input, OvPoint p, float dx,
                        float dy);
  void cursorAt(IOrvaneWbExternalController& input, OvPoint p, bool finalState);
  // The bodies of the public calls above (KelvoWbDrawerImpl.cpp); the public calls run them
  // guarded (KelvoWbDrawerEntries.cpp).
  int doTouchBegin(float x, float y);
  int doActionClicked(float x, float y);
  int doFocusPoint(float x, float y);
  int doTouchMove(float x, float y, float dx, float dy);
  int doPan(float, float, float dx, float dy);
  int doScale(float factor, float cx, float cy);
  int doTouchEnd(float x, float y);
  int doTouchCancel();
  int doDrawText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect);
  int doEditText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect);
  int doSelectText(KelvoTextFormat* format, KLString* text, KelvoRect* rect, float x, float y);
  int doEraseBegin(float x, float y, float size);
  int doEraseMove(float x, float y);
  int doEraseEnd(float x, float y);
  void doRelease();

  std::weak_ptr<KelvoEngineSlot> link_;
  int32_t drawType_ = 1;
  std::shared_ptr<IOvShapeObj> currentShape_;
  OvPoint lastPoint_;
  OvPoint eraseLastPoint_;
  float savedHotZoneSize_ = 10.0f;
  bool cancelled_ = false;
  bool viewGestureEnabled_ = true;
  bool cursorFollow_ = true;
};

}  // namespace kelvo
