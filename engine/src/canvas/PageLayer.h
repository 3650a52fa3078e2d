#pragma once
// The page's settled shapes, kept drawn in one view-sized layer. The layer holds the pass exactly
// as it would reach the screen up to the last settled shape (background colour, background shape,
// the shapes at the bottom of the drawing order with their erasers), so a pass copies it and draws
// only the live shapes above it. A shape edited since the last pass is live; it joins the layer at
// the first pass that finds it unchanged. What decides the layer's pixels besides the shapes (the
// backend, viewport, view matrices, background colour and shape, scissor, display switches) is its
// look; a new look draws it again. Guarded by the canvas lock; GL work on the render thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "canvas/ShapeObjElement.h"
#include "drawing/IOvGraphicsDraw.h"

class IOvShapeObj;

class PageLayer {
 public:
  struct Look {
    const void* backend = nullptr;
    int width = 0;
    int height = 0;
    std::array<float, 32> matrices{};  // projection and view
    std::array<float, 4> background{};
    std::array<float, 5> scissor{};  // on, x, y, width, height
    const void* backgroundShape = nullptr;
    uint32_t switches = 0;  // the canvas's display switches, one bit each
    bool operator==(const Look&) const = default;
  };

  // What a pass must draw into the layer.
  enum class Update { kNothing, kAppend, kRedraw };

  PageLayer();

  // The shape was edited: it is drawn live until a pass finds it unchanged, and if it is in the
  // layer the layer is drawn again.
  void touch(const IOvShapeObj* shape);
  bool touched(const IOvShapeObj* shape) const;
  // The next pass draws the layer again whatever it holds (a shape left the page, or the
  // background changed).
  void invalidate() { valid_ = false; }

  // The first `settled` entries of `list` are to be in the layer, drawn with `look`; `erasersAbove`
  // tells whether the entries beyond what the layer holds include an eraser (which would have to
  // erase what is already drawn). `listEdits` counts the changes of the list (entries added,
  // removed or reordered). Forgets the edits: what was touched before this pass settles at the next
  // one unless touched again.
  Update plan(const Look& look, const ShapeObjList& list, size_t settled, bool erasersAbove, uint64_t listEdits);
  // How many entries the layer holds now; call after plan.
  size_t heldCount() const { return shapes_.size(); }
  // Whether the layer matched the list when it had `listEdits` changes, the list has had none since,
  // and no shape the layer holds was edited: then the held entries are the first heldCount() and
  // end at heldEnd(), without comparing the list entry by entry.
  bool holdsListAsIs(uint64_t listEdits) const { return heldEndKnown(listEdits) && !touchedAnyHeld(); }
  bool heldEndKnown(uint64_t listEdits) const { return valid_ && listEdits == listEdits_; }
  ShapeObjList::const_iterator heldEnd() const { return heldEnd_; }
  // Records what the pass drew into the layer: the first `settled` entries of `list`, ending at
  // `end`, `drawn` of which count as drawn shapes.
  void drawn(const ShapeObjList& list, size_t settled, ShapeObjList::const_iterator end, uint32_t drawnShapes,
             uint64_t listEdits);
  uint32_t drawnShapes() const { return drawnShapes_; }
  // Whether the i-th entry of the order is the layer's i-th shape, unedited since the last pass.
  bool holdsUnchanged(size_t i, const IOvShapeObj* shape) const {
    return i < shapes_.size() && shapes_[i] == shape && (touched_.empty() || !touched(shape));
  }
  // The content region (view pixels) of what the layer holds, background included; kept by the
  // canvas when it draws into the layer.
  void setRegion(const OvRectRgn& rgn, bool any) {
    region_ = rgn;
    hasRegion_ = any;
  }
  bool region(OvRectRgn& rgn) const {
    if (hasRegion_) rgn = region_;
    return hasRegion_;
  }
  // The layer's storage was lost (not made, or made anew and empty).
  void lost() { valid_ = false; }

  OvLayer& layer() { return layer_; }
  // Gives the storage back and forgets what it held (render thread). The shapes edited since the
  // last pass stay edited: no pass has drawn them as they are now, so they are drawn live by the
  // next pass, whichever backend draws it (the storage also goes with a backend that goes).
  void release(IOvGraphicsDraw& g);
  // A pass drew the page without the layer: what was edited before it settles at the next one.
  void drawnWithout(IOvGraphicsDraw& g) {
    release(g);
    touched_.clear();
  }
  uint64_t bytes() const { return layer_.bytes(); }
  // For the tests and the benchmark: passes that drew the layer from the bottom, and shapes added
  // on top of it without drawing it again.
  uint64_t redraws() const { return redraws_; }
  uint64_t appended() const { return appended_; }

 private:
  bool touchedAnyHeld() const;

  OvLayer layer_;
  Look look_;
  bool valid_ = false;
  std::vector<const IOvShapeObj*> shapes_;  // what the layer holds, bottom first
  std::unordered_set<const IOvShapeObj*> held_;  // the same, to look up
  uint64_t listEdits_ = 0;  // the list's count of changes when the layer last matched it
  ShapeObjList::const_iterator heldEnd_;  // then, the entry after the last held one
  std::vector<const IOvShapeObj*> touched_;  // edited since the last pass; a few at a time
  uint32_t drawnShapes_ = 0;
  OvRectRgn region_;
  bool hasRegion_ = false;
  uint64_t redraws_ = 0;
  uint64_t appended_ = 0;
};
