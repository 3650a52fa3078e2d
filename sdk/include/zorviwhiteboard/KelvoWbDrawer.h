// The whiteboard drawer: an input adapter that turns a host's pointer gestures and text edits on a
// whiteboard view into drawing, selection, erasing and view moves of that whiteboard. Made with
// createKelvoWbDrawer (ZorviWhiteboard.h) for one whiteboard object and freed with
// destroyKelvoWbDrawer. Calls to one drawer come from one thread at a time.
//
// Every operation that needs the whiteboard's engine returns -11 once the engine is gone (the
// whiteboard was destroyed), and -1 where it needs the engine's input controller and there is none.
#pragma once

#include <zorviwhiteboard/KLString.h>
#include <zorviwhiteboard/KelvoTypes.h>

namespace kelvo {

class KelvoWbDrawer {
 public:
  virtual ~KelvoWbDrawer() = default;
  // Allows pan and scale (on by default).
  virtual void enableViewGesture(bool enable) = 0;
  // Places the local cursor after moving or scaling a selected shape (on by default).
  virtual void enableCursorFollow(bool enable) = 0;
  // 0 when the gesture produced a current shape (a drawn or selected one), else -1.
  virtual int touchBegin(float x, float y) = 0;
  virtual int actionClicked(float x, float y) = 0;
  virtual int reserved1() = 0;  // -10
  virtual int focusPoint(float x, float y) = 0;
  virtual int touchMove(float x, float y, float dx, float dy) = 0;
  virtual int reserved2() = 0;  // -10
  // Moves the view by the negated offset cut to whole units; -9 while view gestures are off.
  virtual int pan(float x, float y, float dx, float dy) = 0;
  // Scales the selected shape under the centre, or the view; -9 while view gestures are off.
  virtual int scale(float factor, float cx, float cy) = 0;
  virtual int touchEnd(float x, float y) = 0;
  virtual int touchCancel() = 0;
  // -3 for an empty or null text.
  virtual int drawText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) = 0;
  // Changes (or, with an empty text, removes) the current text shape: -4 without one.
  virtual int editText(const KelvoTextFormat* format, const char* text, const KelvoRect* rect) = 0;
  // Selects the text shape at the point and hands out its format, text and rectangle: -4 outside
  // selection mode, -1 without a text shape there.
  virtual int selectText(KelvoTextFormat* format, KLString* text, KelvoRect* rect, float x, float y) = 0;
  // An eraser stroke with its own size; the engine's hot-zone size is put back at its end.
  virtual int eraseBegin(float x, float y, float size) = 0;
  virtual int eraseMove(float x, float y) = 0;
  virtual int eraseEnd(float x, float y) = 0;
  // Drops the current shape and lets go of the whiteboard.
  virtual void release() = 0;
};

}  // namespace kelvo

// The handle createKelvoWbDrawer hands out is the drawer itself.
struct KelvoWbDrawerHandle : public kelvo::KelvoWbDrawer {};
