#pragma once
// Base of every shape kind's drawer: turns the shape's outline (path commands, board coordinates)
// into flattened path points and then into triangle strips for the stroke and the fill, keeps the
// eraser's clipped copy of the outline, and hands the vertices to the backend. Vertices are stored
// with y negated. Everything is guarded by one recursive mutex: shapes are edited on the engine
// thread and drawn on the render thread. No GL here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "drawing/OvMat4.h"
#include "drawing/OvPath.h"
#include "drawing/OvRenderContext.h"
#include "drawing/OvShapeParts.h"
#include "drawing/OvWidthSegment.h"

class COvShapeDrawNotifier;
struct OvEraserCapsule;
namespace orvane {
class IOrvaneImage;
}  // namespace orvane

class COvShapeDrawBase {
 public:
  // Largest number of clip values accepted from a record; larger data is cut there.
  static constexpr size_t kMaxClipValues = size_t{1} << 20;
  // Upper bound of the segments of one round cap.
  static constexpr int kMaxCapSegments = 256;

  COvShapeDrawBase();
  virtual ~COvShapeDrawBase();
  COvShapeDrawBase(const COvShapeDrawBase&) = delete;
  COvShapeDrawBase& operator=(const COvShapeDrawBase&) = delete;

  virtual void draw(void* frame);
  virtual void drawTex(void* frame);
  virtual void clear(void* frame);
  virtual void setStyle(const OvShapeObjStyle& style);
  virtual void getStyle(OvShapeObjStyle& style);
  virtual void setContext(OvRenderContext* context);
  virtual void updatePoints(OvPoint start, OvPoint end);
  virtual void updatePoints(const std::vector<OvPoint>& points);
  virtual void addPoint(OvPoint point);
  virtual void setRotWithFlip(uint32_t degrees, bool vflip, bool hflip);
  virtual void setImgData(std::shared_ptr<orvane::IOrvaneImage> image);
  virtual void setTextData(const char* text, size_t length);
  virtual void setTextFormat(const OvTextFormat& format);
  virtual void getTextFormat(OvTextFormat& format);
  virtual void setTextInfo(const OvTextInfo& info);
  virtual void getTextInfo(OvTextInfo& info);
  virtual void setVersion(OvPointsFmtVersion version);
  virtual void setClipData(const std::vector<float>& data, const std::vector<size_t>& segments);
  virtual void getClipData(std::vector<float>& data, std::vector<size_t>& segments);
  virtual void setNotifier(COvShapeDrawNotifier* notifier);
  virtual void setShapeRect(const OvRectRgn& rgn);
  virtual bool closed();
  virtual bool clipped();
  virtual bool clipShape(OvPoint centre, float radius);
  virtual bool clipShape(OvWidthSegment segment);

  // Path commands (board coordinates). They do not lock: kinds call them with the mutex held.
  void moveTo(OvPoint p);
  void lineTo(OvPoint p);
  void bezierTo(OvPoint p, OvPoint c);
  void bezierTo(OvPoint p, OvPoint c1, OvPoint c2);
  void closePath();

  // Flattening.
  void genPathPoint();
  void appendPathPoint(const OvPath& cmd);
  void addPathPoint(float x, float y, uint8_t flags);
  void tesselateBezier(float x1, float y1, float cx, float cy, float x2, float y2, int level,
                       uint8_t flags);
  void tesselateBezier(float x1, float y1, float c1x, float c1y, float c2x, float c2y, float x2,
                       float y2, int level, uint8_t flags);
  void convertPathToPoint(const OvPath& cmd);
  static void calculateDirection(OvPathPoint* p0, OvPathPoint* p1);
  static void calculateNormLine(OvPathPoint* p0, OvPathPoint* p1);
  void calculateJoin(std::vector<OvPathPoint>& list);

  // Vertex building.
  bool setupVertex();
  bool setupClippedVertex();
  void expandStroke(float fringe);
  void appendStroke(float fringe);
  void expandFill(float fringe);
  void genStrokePoint();
  void addPointWithCoord(float x, float y, float u, float v);
  void addNormalizePoint(float x, float y);
  void prepareColor(const OvColor& line, const OvColor& fill);
  bool setupDraw();

  // Read access for the kinds, the tests and the benchmarks (callers hold no other lock).
  std::recursive_mutex& mutex() { return mutex_; }
  const std::vector<OvPathPoint>& pathPoints() const { return points_; }
  const std::vector<OvPathPoint>& clipPoints() const { return clipPoints_; }
  const std::vector<OvPoint>& vertices() const { return vertices_; }
  const std::vector<OvPoint>& texCoords() const { return texCoords_; }
  const std::vector<size_t>& clipRanges() const { return clipRanges_; }
  size_t strokeStart() const { return strokeStart_; }
  bool verticesValid() const { return verticesValid_; }
  void setLineCap(uint32_t cap) { lineCap_ = cap; }
  void setLineJoin(uint32_t join) { lineJoin_ = join; }
  float rotation() const { return rotation_; }

 protected:
  // For the stroked kinds' drawers: hands the tessellated vertices to the frame and marks them valid.
  bool uploadVertices();
  // The same for a growing stroke: only the vertices from uploadFrom_ on go to the frame.
  bool uploadChangedVertices();
  // Draws the vertices in the line colour: only the eraser's pieces when clipped, otherwise the whole
  // stroke, after the fill triangles (the first strokeStart_ vertices) when `withFill`.
  void drawStroke(bool withFill);

  COvShapeDrawNotifier* notifier_ = nullptr;
  OvRenderContext* context_ = nullptr;
  OvShapeObjStyle style_{};
  OvPointsFmtVersion version_ = kOvPointsFmtV0;
  bool closed_ = false;
  uint32_t lineCap_ = kOvCapRound;
  uint32_t lineJoin_ = 3;
  std::vector<OvPath> paths_;
  std::vector<OvPathPoint> points_;
  std::vector<OvPoint> vertices_;
  std::vector<OvPoint> texCoords_;
  size_t expandedCount_ = 0;
  float rotation_ = 0;
  bool vflip_ = false;
  bool hflip_ = false;
  std::recursive_mutex mutex_;
  OvColor lineRGBA_{};
  OvColor fillRGBA_{};
  void* frame_ = nullptr;
  OvVertexBuffer vertexBuffer_{};
  OvMat4 model_;
  bool verticesValid_ = false;
  size_t strokeStart_ = 0;
  float fringe_ = 0;
  std::vector<OvPathPoint> clipPoints_;
  std::vector<size_t> clipRanges_;
  bool clipped_ = false;
  // Vertices before this index are in the frame's buffers as they are in vertices_.
  size_t uploadFrom_ = 0;
  // Vertices before this index are unchanged since a stroke layer last took them.
  size_t layerFrom_ = 0;
  // Every change of vertices_ from `index` on is recorded here.
  void keepUploadedBelow(size_t index) {
    uploadFrom_ = std::min(uploadFrom_, index);
    layerFrom_ = std::min(layerFrom_, index);
  }
  // Vertices of an open stroke that the next point leaves as they are: all but the end cap. 0 when
  // the vertices cannot grow in place.
  size_t settledVertexCount() const;

 private:
  size_t endCapCount_ = 0;  // vertices of the last end cap, removed when the stroke grows
  struct StrokeParams {
    float w;     // half width plus half the fringe
    int ncap;    // segments of a round cap
    float u0, u1;
  };
  StrokeParams strokeParams(float fringe) const;
  float distTolerance() const;
  float tessTolerance() const;
  void computeDirections(std::vector<OvPathPoint>& list, size_t from);
  void joinAt(std::vector<OvPathPoint>& list, size_t index, float iw, float miterLimit);
  void joinParams(float& iw, float& miterLimit);
  void startCap(const OvPathPoint& p, const StrokeParams& sp, float fringe);
  void endCap(const OvPathPoint& p, OvPoint dir, const StrokeParams& sp, float fringe);
  void emitJoin(const OvPathPoint& p0, const OvPathPoint& p1, const StrokeParams& sp);
  size_t endCapVertexCount(const StrokeParams& sp) const;
  void bevelJoin(const OvPathPoint& p0, const OvPathPoint& p1, float lw, float rw, float lu, float ru);
  void chooseBevel(bool inner, const OvPathPoint& p0, const OvPathPoint& p1, float w, OvPoint& a,
                   OvPoint& b);
  void genStrokeCorner(const OvPathPoint& p0, const OvPathPoint& p1, const OvPathPoint& p2, float w);
  void strokePiece(const std::vector<OvPathPoint>& list, size_t first, size_t last,
                   const StrokeParams& sp, float fringe);
  bool cutOutline(const OvEraserCapsule& area);
};
