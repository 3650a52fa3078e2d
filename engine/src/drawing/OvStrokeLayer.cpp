#include "drawing/OvStrokeLayer.h"

#include <algorithm>
#include <cmath>

namespace {

// A strip stretch that continues one ending at vertex `end` starts two vertices earlier, so that
// the triangles across the seam are drawn exactly once.
size_t seamStart(size_t end) { return end >= 2 ? end - 2 : 0; }

void widen(OvRectRgn& r, OvPoint p) {
  r.left = std::min(r.left, p.x);
  r.top = std::min(r.top, p.y);
  r.right = std::max(r.right, p.x);
  r.bottom = std::max(r.bottom, p.y);
}

}  // namespace

bool OvStrokeLayer::draw(IOvGraphicsDraw& g, const OvVertexBuffer& vb, const std::vector<OvPoint>& vertices,
                         const Look& look, size_t settled, size_t changedFrom, const float* matrix) {
  const size_t total = vertices.size();
  settled = std::min(settled, total);
  bool clear = !(look == look_) || changedFrom < drawn_ || settled < drawn_;
  if (!g.beginLayer(layer_, look.viewportW, look.viewportH, clear)) return false;
  if (clear) {
    drawn_ = 0;
    area_ = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  }
  look_ = look;
  const size_t first = seamStart(drawn_);
  if (settled > first + 2) {
    for (size_t i = first; i < settled; ++i) widen(area_, vertices[i]);
    g.drawVertexDataRange(vb, look.color.data(), static_cast<int>(first), static_cast<int>(settled - first),
                          look.width, matrix);
    drawn_ = settled;
  }
  g.endLayer(layer_);
  if (drawn_ > 0) g.drawLayer(layer_, area_, matrix);
  const size_t tail = seamStart(drawn_);
  direct_ = total > tail + 2 ? total - tail : 0;
  if (direct_ > 0)
    g.drawVertexDataRange(vb, look.color.data(), static_cast<int>(tail), static_cast<int>(direct_), look.width,
                          matrix);
  return true;
}

void OvStrokeLayer::release(IOvGraphicsDraw& g) {
  if (layer_.texture != 0 || layer_.quad.vertexArray != 0) g.destroyLayer(layer_);
  drawn_ = 0;
  direct_ = 0;
  look_ = Look{};
}
