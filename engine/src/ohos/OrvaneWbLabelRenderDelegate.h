// The whiteboard overlay: remote cursors with their name labels, the frame and resize handles of
// the selected shapes, the dashed tracker rectangle, and the laser pointer with its fading trail.
// The render feeds it (cursor events, selection changes, pointer positions) and calls the draw
// routines with a native-drawing canvas; the two hosts (the overlay surface and the ArkUI overlay
// node) supply onDrawUpdate and drawCanvas.
//
// Threads: cursor and selection calls come from the input controller's callbacks and gestures,
// painting from the render thread (or the UI thread's draw event), onLaserTimer from the FFRT
// worker. Each group of state has its own mutex: cursors, selection (shapes, drag target, anchor),
// tracker rectangle, laser (point, trail, flags, tick state). No mutex is held while a trail tick is
// started or stopped, since stopping waits for a running tick that takes the laser mutex.
//
// The trail tick is a chain of one-shot FFRT timers: each tick prunes the trail, asks for a pass
// and starts the next tick only while points remain, so an empty trail ends the chain on the timer
// thread itself (a timer cannot stop itself from its own callback).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/OrvaneCursor.h"
#include "ohos/OrvaneCursorPictures.h"
#include "ohos/OrvaneLaserTrail.h"
#include "ohos/OrvaneSelectionHandles.h"
#include "shapes/IOvShapeObj.h"

struct OH_Drawing_Canvas;
struct OH_Drawing_Pen;
struct OH_Drawing_PathEffect;
struct OH_Drawing_Rect;

// One step of a selection drag: a dragged shape and the region the step gives it, in view pixels.
struct OrvaneShapeDrag {
  std::shared_ptr<IOvShapeObj> shape;
  OvRectRgn region;
};

class OrvaneWbLabelRenderDelegate {
 public:
  // Source of the trail's timestamps in milliseconds (the monotonic tick by default).
  using TickSource = std::function<int64_t()>;

  explicit OrvaneWbLabelRenderDelegate(TickSource tick = nullptr);
  // Ends the trail ticks. A derived class whose onDrawUpdate the timer reaches must call
  // stopLaserTimer() in its own destructor, before its part of the object is gone.
  virtual ~OrvaneWbLabelRenderDelegate();
  OrvaneWbLabelRenderDelegate(const OrvaneWbLabelRenderDelegate&) = delete;
  OrvaneWbLabelRenderDelegate& operator=(const OrvaneWbLabelRenderDelegate&) = delete;

  virtual void onCursorAdded(OrvaneCursor cursor);
  virtual void onCursorUpdated(OrvaneCursor cursor);
  virtual void onCursorRemoved(orvane::UserID user);
  virtual void onRemoveAllCursor();
  virtual void onSelectObject(std::shared_ptr<IOvShapeObj> shape);
  virtual void onSelectObjects(std::vector<std::shared_ptr<IOvShapeObj>> shapes);
  virtual void onUnSelectAll();
  virtual bool hasObjectSelected();
  virtual void updateTrackRect(OvRectRgn rgn, bool hide);
  // Hit test of the selection; a hit starts a drag at `point` from the regions shown now.
  virtual bool inSelectObjects(OvPoint point);
  // One step of the drag that the last hit started: the regions the dragged shapes take with the
  // finger at `point`, computed from the drag's start (a move shifts every selected shape, a
  // handle reshapes its shape). The overlay shows them at once; the shapes themselves are not
  // written: the caller hands the regions to the input controller. Empty without a drag target or
  // for a non-finite point.
  virtual std::vector<OrvaneShapeDrag> dragObjects(OvPoint point);
  virtual void showLaser(bool flag);
  virtual void enableLaserTrail(bool flag);
  virtual void onUpdateLaser(OvPoint point);
  virtual void onLaserTimer();
  // Asks the host for a drawing pass.
  virtual void onDrawUpdate() = 0;
  // One drawing pass of the host.
  virtual void drawCanvas() = 0;

  // The drawing routines, in the order a pass calls them; each paints on canvas().
  void drawShapeBorder();
  void drawTracker();
  void drawCursor();
  void drawLaser();

  // Hit tests and handles, in overlay pixels.
  AnchorType anchorTypeWithPoint(OvPoint point, const std::shared_ptr<IOvShapeObj>& shape);
  bool inAnchorPoint(OvPoint point, float x, float y) const;
  static bool inRect(OvPoint point, const OvRectRgn& rgn);
  float handleSize() const { return handleSize_; }
  AnchorType currentAnchor();

  // Ends the trail ticks for good, waiting for a tick that is running; for destructors. Safe from
  // any thread but the timer's own callback (there the running tick cannot be waited for).
  void stopLaserTimer();
  // True while a trail tick is pending or running.
  bool laserTimerRunning();

  void setCanvas(OH_Drawing_Canvas* canvas) { canvas_ = canvas; }
  OH_Drawing_Canvas* canvas() const { return canvas_; }

 protected:
  // The canvas of the current pass, not owned; set by the host around its drawing routines.
  OH_Drawing_Canvas* canvas_ = nullptr;

 private:
  void initCursorBitmap();
  void initDrawingResource();
  void drawShapeBorder(OvWbDrawType type, const OvRectRgn& rgn);
  AnchorType anchorAt(OvPoint point, OvWbDrawType type, const OvRectRgn& rgn) const;
  void drawResizeHandle(OvPoint point);
  void drawLaserTrail(const std::vector<OvPointEx>& trail);
  int64_t now() const;
  static void laserTimerCallback(void* data);
  // One tick of the timer chain: onLaserTimer, then the next tick while the trail holds points.
  void laserTick();
  // Starts a tick for the chain position `seq`; records its id unless a later tick was recorded.
  int32_t startLaserTick(uint64_t seq);

  std::mutex cursorMutex_;
  std::vector<OrvaneCursor> cursors_;
  OrvaneCursorPictures pictures_;

  std::mutex selectionMutex_;
  std::vector<std::shared_ptr<IOvShapeObj>> selected_;
  std::vector<OvShapeID> selectedIds_;  // the id of each selected shape, read when it was selected
  // The region shown for each selected shape: read when it is selected, then set by drags. The
  // painting thread frames these copies and never reads a shape the work thread may be moving.
  std::vector<OvRectRgn> regions_;
  // The drag the last hit started: where the finger went down, the regions and the anchor then.
  OvPoint dragOrigin_{0, 0};
  std::vector<OvRectRgn> dragStart_;
  AnchorType dragStartAnchor_ = kAnchorNone;
  AnchorType anchor_ = kAnchorNone;
  std::shared_ptr<IOvShapeObj> dragTarget_;

  // Pens and effects are made once; only the painting thread uses them after construction.
  OH_Drawing_Pen* framePen_ = nullptr;
  OH_Drawing_Pen* handlePen_ = nullptr;
  OH_Drawing_PathEffect* frameDash_ = nullptr;
  OH_Drawing_Pen* trackerPen_ = nullptr;
  OH_Drawing_PathEffect* trackerDash_ = nullptr;
  OH_Drawing_Pen* trailPen_ = nullptr;
  float handleSize_ = 0;

  std::mutex trackerMutex_;
  OH_Drawing_Rect* trackRect_ = nullptr;

  std::mutex laserMutex_;
  orvane::overlay::OrvaneLaserTrail trail_;
  OvPoint laserPoint_{0, 0};
  bool trailEnabled_ = false;
  bool laserShown_ = false;
  // The tick chain: armed from the decision to start a tick until a tick finds the trail empty.
  // The id is that of the last tick started (-1 before the first); it is kept after the chain
  // ends, so a stop can still wait for that tick's callback. Ticks are numbered so a slow start
  // never records an older id over a newer one.
  bool tickArmed_ = false;
  bool tickClosed_ = false;
  uint64_t tickSeq_ = 0;
  uint64_t recordedTickSeq_ = 0;
  int32_t trailTimerId_ = -1;
  TickSource tick_;
};
