#pragma once
// One canvas's view record, owned by the canvas and read by every shape and drawer of its page.
#include <cstdint>

#include "drawing/OvGeometry.h"

class OvFtFontFactory;
class OrvaneCacheMgr;
class IOvShapeObjSink;

struct OvRenderContext {
  OvSize viewSize;          // size of the view in view pixels
  OvPoint viewOffset;       // board position shown at the view's origin
  float boardWidth = 0;     // mirroring maps x to boardWidth - x
  float boardHeight = 0;
  int32_t kind = 2;
  uint32_t tessScale = 2;   // flattening tolerance 0.25 / tessScale, merge distance 0.01 / tessScale
  OvPoint scale{1.0f, 1.0f};
  bool hflip = false;
  bool antiAlias = false;   // drawers add a 1-unit fringe when set
  float hitDistance = 10.0f;
  OvFtFontFactory* fontFactory = nullptr;
  OrvaneCacheMgr* cacheMgr = nullptr;
  IOvShapeObjSink* sink = nullptr;
};
