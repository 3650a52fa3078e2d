// Shapes of every kind built from arbitrary records and pointer input (NaN, infinities, huge and
// repeated points, odd clip data), then hit-tested, erased, moved, described and tessellated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzReader.h"
#include "shapes/COvShapeArc.h"
#include "shapes/COvShapeArrow.h"
#include "shapes/COvShapeCurve.h"
#include "shapes/COvShapeEllipse.h"
#include "shapes/COvShapeEraser.h"
#include "shapes/COvShapeHighlighter.h"
#include "shapes/COvShapeLine.h"
#include "shapes/COvShapePath.h"
#include "shapes/COvShapePolygon.h"
#include "shapes/COvShapePolyline.h"
#include "shapes/COvShapeRect.h"
#include "shapes/COvShapeVanishPen.h"

namespace {

class Reader : public FuzzReader {
 public:
  using FuzzReader::FuzzReader;
  // Mostly small coordinates, sometimes any bit pattern (NaN, infinities, huge values).
  float f32() {
    const uint8_t kind = byte();
    // Kinds below 200 give an int8 byte doubled plus a quarter step from the kind's low two bits,
    // so values run from -256 to 254.75 in steps of 0.25. For example, kind 3 with byte 0xFF gives
    // -2 + 0.75 = -1.25.
    if (kind < 200) return static_cast<float>(static_cast<int8_t>(byte())) * 2.0f + static_cast<float>(kind % 4) * 0.25f;
    return floatBits();
  }
  // A braced list evaluates its elements left to right, so x is always read before y.
  OvPoint point() { return {f32(), f32()}; }
};

// The selector is taken modulo 12 to index the twelve kinds, and each kind builds its own class
// with the same id, name and user. For example, selector 13 gives a line. Only the highlighter
// reaches the default branch.
std::unique_ptr<COvShapeBase> makeShape(uint8_t selector) {
  static const OvWbDrawType kinds[] = {kOvDrawPen,     kOvDrawLine,     kOvDrawRect,  kOvDrawEllipse,
                                       kOvDrawEraser,  kOvDrawArrow,    kOvDrawPolyline, kOvDrawPolygon,
                                       kOvDrawArc,     kOvDrawCurve,    kOvDrawVanishingPen, kOvDrawHighlighter};
  const OvShapeID id{{"u", "a"}, "1"};
  const orvane::UserID user{"u", "a"};
  switch (kinds[selector % 12]) {
    case kOvDrawPen: return std::make_unique<COvShapePath>(id, "p", user);
    case kOvDrawLine: return std::make_unique<COvShapeLine>(id, "p", user);
    case kOvDrawRect: return std::make_unique<COvShapeRect>(id, "p", user);
    case kOvDrawEllipse: return std::make_unique<COvShapeEllipse>(id, "p", user);
    case kOvDrawEraser: return std::make_unique<COvShapeEraser>(id, "p", user);
    case kOvDrawArrow: return std::make_unique<COvShapeArrow>(id, "p", user);
    case kOvDrawPolyline: return std::make_unique<COvShapePolyline>(id, "p", user);
    case kOvDrawPolygon: return std::make_unique<COvShapePolygon>(id, "p", user);
    case kOvDrawArc: return std::make_unique<COvShapeArc>(id, "p", user);
    case kOvDrawCurve: return std::make_unique<COvShapeCurve>(id, "p", user);
    case kOvDrawVanishingPen: return std::make_unique<COvShapeVanishPen>(id, "p", user);
    default: return std::make_unique<COvShapeHighlighter>(id, "p", user);
  }
}

OvShapeObjInfo record(Reader& in, OvWbDrawType type) {
  OvShapeObjInfo info;
  // One byte value in eight gives a text-type record, which does not match the shape that will
  // receive it.
  info.type = (in.byte() % 8 == 0) ? kOvDrawText : type;
  info.flags = static_cast<uint16_t>(in.u32());
  info.fmtVersion = static_cast<OvPointsFmtVersion>(in.byte() % 4);
  // n is 0 to 255, and points.size() equals i at the top of every pass.
  const size_t n = in.byte();
  for (size_t i = 0; i < n; ++i) {
    // Repeat the previous pair now and then, as received lists do.
    if (i >= 2 && i % 2 == 0 && in.byte() % 4 == 0) {
      info.points.push_back(info.points[i - 2]);
      info.points.push_back(info.points[i - 1]);
      ++i;
      continue;
    }
    info.points.push_back(in.f32());
  }
  // A quarter of the time the width is a full u32, which gives huge widths. Otherwise it is a
  // byte.
  info.style.lineWidth = in.byte() % 4 == 0 ? in.u32() : in.byte();
  info.style.fillType = static_cast<OvFillType>(in.byte() % 5);
  info.style.lineColor = {1, 0, 0, 1};
  info.rotation = in.u32();
  info.vflip = in.byte() & 1;
  info.rgn = {in.f32(), in.f32(), in.f32(), in.f32()};
  info.visible = in.byte() & 1;
  // There are up to 255 clip values and up to 7 segment entries. Each entry is a full u32 a
  // quarter of the time, otherwise 0 to 31.
  const size_t c = in.byte();
  for (size_t i = 0; i < c; ++i) info.clipData.push_back(in.f32());
  const size_t s = in.byte() % 8;
  for (size_t i = 0; i < s; ++i) info.clipSegments.push_back(in.byte() % 4 == 0 ? in.u32() : in.byte() % 32);
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  OvRenderContext ctx;
  ctx.tessScale = in.byte() % 5;
  ctx.hflip = in.byte() & 1;
  ctx.boardWidth = in.f32();
  ctx.viewOffset = in.point();
  const uint8_t zoom = in.byte();
  // A zoom byte below 250 makes a grid scale: x comes from the low four bits and y from the high
  // ones, each 0.25 to 4.0. For example, zoom 49 gives x = 0.5 and y = 1.0. Bytes 250 to 255 read
  // an arbitrary point instead.
  ctx.scale = zoom < 250 ? OvPoint{0.25f + static_cast<float>(zoom % 16) * 0.25f, 0.25f + static_cast<float>(zoom / 16) * 0.25f}
                         : in.point();
  auto shape = makeShape(in.byte());
  // ctx is declared before the shape, so it outlives it and stays valid for every call below.
  shape->setContext(&ctx);
  OvWbDrawType type;
  // The shape's own type is passed on to the records and info requests that follow.
  shape->getType(type);

  int ops = 0;
  // At most 63 operations run, and fewer when the input runs out.
  while (!in.empty() && ++ops < 64) {
    switch (in.byte() % 14) {
      case 0: shape->setShapeInfo(record(in, type)); break;
      case 1: shape->setStartPoint(in.point()); break;
      case 2: shape->addPoint(in.point()); break;
      case 3: shape->setEndPoint(in.point()); break;
      case 4: shape->setShapeRect({in.f32(), in.f32(), in.f32(), in.f32()}); break;
      case 5: {
        std::vector<OvPoint> anchors(in.byte() % 3);
        for (OvPoint& a : anchors) a = in.point();
        shape->setAnchors(anchors);
        // The anchors just set (zero to two of them) are read back into the same vector.
        shape->getAnchors(anchors);
        break;
      }
      case 6:
        shape->onShape(in.point());
        shape->inShapeRectRgn(in.point());
        break;
      case 7:
        shape->crossShape(in.point(), in.point());
        shape->shapeInRectRgn({in.f32(), in.f32(), in.f32(), in.f32()});
        break;
      // This is an eraser circle: a centre and a radius, either of which may be NaN or negative.
      case 8: shape->clipShape(in.point(), in.f32()); break;
      case 9: {
        OvWidthSegment seg;
        seg.p0 = in.point();
        seg.p1 = in.point();
        seg.halfWidth = in.f32();
        // init() runs after all three fields are filled and before the segment is used.
        seg.init();
        shape->clipShape(seg);
        break;
      }
      case 10: {
        OvShapeObjInfo out;
        // The type and flags are preset before the shape fills in the rest.
        out.type = type;
        out.flags = static_cast<uint16_t>(in.u32());
        shape->getShapeInfo(out);
        break;
      }
      case 11: {
        OvShapeObjStyle st;
        st.lineWidth = in.byte() % 4 == 0 ? in.u32() : in.byte();
        st.fillType = static_cast<OvFillType>(in.byte() % 5);
        shape->setStyle(st);
        break;
      }
      // Unlike the record's modulo 4, any byte 0 to 255 is passed as the version.
      case 12: shape->setVersion(static_cast<OvPointsFmtVersion>(in.byte())); break;
      default:
        // Tessellation without a backend: the drawers prepare their vertices and stop there.
        shape->drawTex(nullptr);
        shape->draw(nullptr);
        break;
    }
  }
  // A final draw tessellates whatever state the operations left, including when the input held no
  // operations.
  shape->draw(nullptr);
  return 0;
}
