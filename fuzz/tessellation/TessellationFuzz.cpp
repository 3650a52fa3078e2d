// Tessellation and eraser clipping fed with arbitrary floats (NaN, infinities, huge values):
// path commands are flattened and stroked or filled, a stroke grows point by point, the eraser
// cuts it with circles and swept segments, and clip data from a "peer" is applied.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzReader.h"
#include "drawing/COvShapeDrawBase.h"

namespace {

class Reader : public FuzzReader {
 public:
  using FuzzReader::FuzzReader;
  // Unlike the shapes reader, every float here is a raw bit pattern, so NaN and infinities come
  // often.
  float f32() { return floatBits(); }
  OvPoint point() { return {f32(), f32()}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  OvRenderContext ctx;
  ctx.tessScale = in.byte() % 8;  // 0 included
  COvShapeDrawBase d;
  d.setContext(&ctx);
  OvShapeObjStyle style;
  // A full u32 width reaches extreme stroke sizes. The cap takes 4 values and the join 5.
  style.lineWidth = in.u32();
  style.fillType = static_cast<OvFillType>(in.byte() % 5);
  d.setStyle(style);
  d.setLineCap(in.byte() % 4);
  d.setLineJoin(in.byte() % 5);

  int ops = 0;
  // At most 255 commands run, and the loop ends early when the input is empty.
  while (!in.empty() && ++ops < 256) {
    switch (in.byte() % 10) {
      case 0:
        d.moveTo(in.point());
        break;
      case 1:
        d.lineTo(in.point());
        break;
      case 2: {
        // The points are read into locals first, because the order in which function arguments are
        // evaluated is unspecified. This keeps their order in the input fixed.
        const OvPoint p = in.point();
        d.bezierTo(p, in.point());
        break;
      }
      case 3: {
        const OvPoint p = in.point();
        const OvPoint c1 = in.point();
        d.bezierTo(p, c1, in.point());
        break;
      }
      case 4:
        // This closes the path, then flattens, builds vertices and strokes in that sequence.
        d.closePath();
        d.genPathPoint();
        d.setupVertex();
        d.genStrokePoint();
        break;
      case 5: {
        OvPath cmd;
        // The command type takes 0 to 4.
        cmd.type = in.byte() % 5;
        cmd.p = in.point();
        cmd.c1 = in.point();
        d.appendPathPoint(cmd);
        d.appendStroke(0);
        break;
      }
      case 6: {
        const OvPoint c = in.point();
        d.clipShape(c, in.f32());
        d.setupClippedVertex();
        break;
      }
      case 7: {
        OvWidthSegment seg;
        seg.p0 = in.point();
        seg.p1 = in.point();
        seg.halfWidth = in.f32();
        seg.init();
        d.clipShape(seg);
        d.setupClippedVertex();
        break;
      }
      case 8: {
        std::vector<float> values(in.byte());
        for (float& v : values) v = in.f32();
        std::vector<size_t> segments(in.byte() % 16);
        // A quarter of the time a segment is built from two u32 reads into a 64-bit value, far
        // beyond any data length. Otherwise it is a byte.
        for (size_t& s : segments) s = in.byte() % 4 == 0 ? static_cast<size_t>(in.u32()) << 32 | in.u32() : in.byte();
        d.setClipData(values, segments);
        std::vector<float> outData;
        std::vector<size_t> outSegs;
        // The clip data just set is read back before the clipped vertices are rebuilt from it.
        d.getClipData(outData, outSegs);
        d.setupClippedVertex();
        break;
      }
      case 9:
        d.genPathPoint();
        d.setupVertex();
        break;
    }
  }
  return 0;
}
