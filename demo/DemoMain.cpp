// Demo host. Usage: zorvi_demo <output directory>
// Builds one shape of every drawing kind from shape records, as received messages do, draws them
// off-screen on a headless OpenGL ES context and writes the board as a PNG picture. Then two
// engines draw to each other in stand-in windows (TwoEngineDemo.h).
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoConsole.h"
#include "HeadlessEgl.h"
#include "TwoEngineDemo.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "factory/COvShapeFactory.h"
#include "pictures/OvGLDraw.h"
#include "resources/ImageUtils.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"
#include "text/OvFtFontFactory.h"

namespace {

// 1200 / 300 gives 4 columns and 800 / 160 gives exactly 5 rows, the 4 x 5 grid boardRecords
// fills.
constexpr int kBoardW = 1200;
constexpr int kBoardH = 800;
constexpr float kCellW = 300;
constexpr float kCellH = 160;
const OvColor kInk{0.10f, 0.20f, 0.55f, 1};
const OvColor kRed{0.85f, 0.15f, 0.15f, 1};
const OvColor kGreen{0.15f, 0.65f, 0.30f, 1};
const OvColor kGrey{0.35f, 0.35f, 0.35f, 1};

// One shape record: points in board units, a style, and the parts a message would carry.
OvShapeObjInfo record(OvWbDrawType type, std::vector<float> points, OvColor color, uint32_t width,
                      OvFillType fill = kOvFillNone) {
  OvShapeObjInfo info;
  info.type = type;
  info.points = std::move(points);
  info.style.lineColor = color;
  // The fill takes the line colour's RGB at alpha 0.35; the paper record replaces it with opaque
  // white.
  info.style.fillColor = {color.r, color.g, color.b, 0.35f};
  info.style.lineWidth = width;
  info.style.fillType = fill;
  info.visible = true;
  info.fmtVersion = kOvPointsFmtV1;
  // Only these parts are flagged; picture and text add kOvInfoImage and kOvInfoText on top.
  info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoVisible | kOvInfoFmtVersion;
  return info;
}

OvShapeObjInfo picture(OvWbDrawType type, std::vector<float> points, const char* url) {
  // The style is plain white at width 1; `url` is the key under which addPictures registers each
  // of the three pictures boardRecords uses.
  OvShapeObjInfo info = record(type, std::move(points), {1, 1, 1, 1}, 1);
  info.imageInfo.url = url;
  info.flags |= kOvInfoImage;
  return info;
}

OvShapeObjInfo text(float x, float y, const char* utf8, uint32_t size, OvColor color) {
  // The text box is a segment from (x, y) to x + 270 at the same height; the Latin text placed at
  // cell x + 20 thus ends at x + 290, 10 units short of the cell's right edge.
  OvShapeObjInfo info = record(kOvDrawText, {x, y, x + kCellW - 30, y}, color, 1);
  info.textInfo.format.size = size;
  info.textInfo.format.color = color;
  info.textInfo.text = utf8;
  info.flags |= kOvInfoText;
  return info;
}

// A stroke across a cell: a wave from its left to its right.
std::vector<float> wave(float x, float y, float amplitude) {
  std::vector<float> pts;
  // 41 points, 6 units apart, span x + 20 to x + 260 around y + 85; the phase reaches 40 x 0.3 =
  // 12 radians, just under two periods.
  for (int i = 0; i <= 40; ++i) {
    pts.push_back(x + 20 + i * 6.0f);
    pts.push_back(y + 85 + amplitude * std::sin(i * 0.3f));
  }
  return pts;
}

// Writes a generated picture and registers it in the resource cache.
void addPicture(orvane::OrvaneCacheMgr& cache, const std::filesystem::path& dir, const std::string& key,
                orvane::OrvaneImageKeyKind kind, int w, int h,
                const std::function<std::vector<uint8_t>(int, int)>& pixel) {
  std::vector<uint8_t> rgba;
  // Pixels go in row by row from the top, four bytes each from `pixel`, so the 64 x 56 checker
  // takes 14,336 bytes.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto p = pixel(x, y);
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  // The file name is the key's hash, so a URL key's slashes and colon never enter the path.
  const std::string path = (dir / (std::to_string(std::hash<std::string>{}(key)) + ".png")).string();
  orvane::writeImage(path.c_str(), w, h, 4, rgba.data(), 0, orvane::kOrvaneImagePng, false);
  cache.addImageFromFile(key, path, kind);
  std::filesystem::remove(path);
}

// Every kind in its own cell of a 4 x 5 grid, each with a caption.
std::vector<OvShapeObjInfo> boardRecords() {
  std::vector<OvShapeObjInfo> out;
  // The paper covers the whole board and comes first in the list, so it is drawn before every
  // cell.
  OvShapeObjInfo paper = record(kOvDrawRect, {0, 0, kBoardW, kBoardH}, {1, 1, 1, 1}, 1, kOvFillColor);
  paper.style.fillColor = {1, 1, 1, 1};
  out.push_back(paper);
  auto cell = [&](int i, const char* caption, OvShapeObjInfo shape) {
    // Cell i lies at column i % 4 and row i / 4; i = 5 gives the corner (300, 160).
    const float x = (i % 4) * kCellW, y = (i / 4) * kCellH;
    out.push_back(text(x + 12, y + 8, caption, 8, kGrey));  // sizes are points at 160 dpi
    out.push_back(std::move(shape));
  };
  // `at` repeats cell's placement so a record can be built from its corner before cell is called;
  // i++ in each call moves to the next cell afterwards.
  auto at = [](int i) { return std::pair<float, float>{(i % 4) * kCellW, (i / 4) * kCellH}; };
  int i = 0;
  auto [x, y] = at(i);
  // 19 cells follow, indices 0 to 18, so the last row holds three and its fourth cell stays empty
  // paper.
  cell(i++, "4 pen", record(kOvDrawPen, wave(x, y, 30), kInk, 6));
  std::tie(x, y) = at(i);
  cell(i++, "5 line", record(kOvDrawLine, {x + 30, y + 130, x + 270, y + 50}, kRed, 5));
  std::tie(x, y) = at(i);
  cell(i++, "6 rectangle", record(kOvDrawRect, {x + 40, y + 45, x + 260, y + 140}, kGreen, 4, kOvFillColorBorder));
  std::tie(x, y) = at(i);
  cell(i++, "7 ellipse", record(kOvDrawEllipse, {x + 40, y + 45, x + 260, y + 140}, kInk, 4));
  std::tie(x, y) = at(i);
  cell(i++, "8 image", picture(kOvDrawImage, {x + 90, y + 40, x + 210, y + 145}, "https://demo/checker.png"));
  std::tie(x, y) = at(i);
  cell(i++, "9 text (Latin)", text(x + 20, y + 50, "Hello, whiteboard! Text wraps inside its box.", 12, kInk));
  std::tie(x, y) = at(i);
  cell(i++, "9 text (CJK)", text(x + 20, y + 50, "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE7\x99\xBD\xE6\x9D\xBF\xE3\x80\x82"
                                                  "\xE6\xAC\xA2\xE8\xBF\x8E\xE4\xBD\xBF\xE7\x94\xA8\xE3\x80\x82", 16, kRed));
  std::tie(x, y) = at(i);
  cell(i++, "12 eraser stroke", record(kOvDrawEraser, wave(x, y, 20), kGrey, 10));
  std::tie(x, y) = at(i);
  cell(i++, "13 arrow", record(kOvDrawArrow, {x + 30, y + 120, x + 270, y + 60}, kGreen, 5));
  std::tie(x, y) = at(i);
  cell(i++, "14 polyline", record(kOvDrawPolyline, {x + 30, y + 140, x + 100, y + 50, x + 170, y + 140, x + 270, y + 50}, kInk, 4));
  std::tie(x, y) = at(i);
  // The polygon's points end on its first point again.
  cell(i++, "15 polygon", record(kOvDrawPolygon, {x + 150, y + 40, x + 260, y + 145, x + 40, y + 145, x + 150, y + 40}, kRed, 4,
                                 kOvFillColorBorder));
  std::tie(x, y) = at(i);
  cell(i++, "16 arc", record(kOvDrawArc, {x + 30, y + 140, x + 150, y + 45, x + 270, y + 140}, kGreen, 5));
  std::tie(x, y) = at(i);
  cell(i++, "17 curve", record(kOvDrawCurve, {x + 30, y + 110, x + 110, y + 60, x + 190, y + 150, x + 270, y + 100}, kInk, 5));
  std::tie(x, y) = at(i);
  // The laser pointer is placed by one point, the cell's centre; the stamp below gives that point
  // twice.
  cell(i++, "18 laser pointer", picture(kOvDrawLaserImage, {x + 150, y + 95}, "ovlaser"));
  std::tie(x, y) = at(i);
  // Video and audio records are drawn with no picture attached, as their captions say.
  cell(i++, "19 video (no picture of its own)", record(kOvDrawVideo, {x + 40, y + 45, x + 260, y + 140}, kInk, 1));
  std::tie(x, y) = at(i);
  cell(i++, "20 audio (no picture of its own)", record(kOvDrawAudio, {x + 40, y + 45, x + 260, y + 140}, kInk, 1));
  std::tie(x, y) = at(i);
  cell(i++, "21 stamp", picture(kOvDrawStamp, {x + 150, y + 95, x + 150, y + 95}, "stamp-star"));
  std::tie(x, y) = at(i);
  cell(i++, "22 vanishing pen", record(kOvDrawVanishingPen, wave(x, y, 35), {0.9f, 0.5f, 0.1f, 1}, 8));
  std::tie(x, y) = at(i);
  // The highlighter's yellow has alpha 0.5 at width 24.
  cell(i++, "23 highlighter", record(kOvDrawHighlighter, wave(x, y, 25), {1, 0.85f, 0, 0.5f}, 24));
  return out;
}

void addPictures(orvane::OrvaneCacheMgr& cache, const std::filesystem::path& dir) {
  using Kind = orvane::OrvaneImageKeyKind;
  addPicture(cache, dir, "https://demo/checker.png", Kind::kUrl, 64, 56, [](int x, int y) {
    // 8-pixel squares alternate between two colours, 8 x 7 of them in the 64 x 56 picture.
    const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
    return dark ? std::vector<uint8_t>{40, 90, 200, 255} : std::vector<uint8_t>{250, 210, 60, 255};
  });
  addPicture(cache, dir, "ovlaser", Kind::kBuiltIn, 32, 32, [](int x, int y) {
    // A disc of radius 14 around the centre of the 32 x 32 grid; every byte outside it is 0.
    const float d = std::hypot(x - 15.5f, y - 15.5f);
    const uint8_t a = d < 14 ? 255 : 0;
    return std::vector<uint8_t>{a, 0, 0, a};  // premultiplied red dot
  });
  addPicture(cache, dir, "stamp-star", Kind::kStamp, 80, 80, [](int x, int y) {
    const float a = std::atan2(y - 39.5f, x - 39.5f), r = std::hypot(x - 39.5f, y - 39.5f);
    // In polar form the radius 22 + 16 cos 5a runs from 6 to 38 pixels, giving five lobes within
    // the 39.5 pixels to the edge; outside is fully transparent.
    const bool in = r < 22 + 16 * std::cos(5 * a);
    return in ? std::vector<uint8_t>{230, 120, 20, 255} : std::vector<uint8_t>{0, 0, 0, 0};
  });
}

// Draws the board into `out`, then runs the two engines; 0 on success.
int runDemo(const std::filesystem::path& out) {
  // Without a context the demo returns 1 before making the backend or running the two engines.
  HeadlessEgl egl;
  if (!egl.ok()) {
    demoErr("zorvi_demo: no headless OpenGL ES 3 context\n");
    return 1;
  }
  std::unique_ptr<IOvGraphicsDraw> backend(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));

  orvane::OrvaneCacheMgr cache;
  cache.setLocalTempPath("");
  // The pictures are in the cache before any shape is made; their temporary files go into the
  // output directory and are deleted there.
  addPictures(cache, out);
  OvFtFontFactory fonts;
  OvRenderContext ctx;
  ctx.boardWidth = kBoardW;
  ctx.boardHeight = kBoardH;
  ctx.viewSize = {kBoardW, kBoardH};
  ctx.fontFactory = &fonts;
  ctx.cacheMgr = &cache;

  // Shapes are made by the factory and filled from records, as for a received message.
  COvShapeFactory factory;
  std::vector<std::unique_ptr<IOvShapeObj>> shapes;
  int n = 0;
  for (const OvShapeObjInfo& info : boardRecords()) {
    // Ids count up from 70000 in record order: the paper gets 70000, the last of the 19 cells
    // 70019.
    OvShapeID id{{"demo", "app"}, std::to_string(70000 + n++)};
    // Every shape is made on page "doc0-1" for the same user, then given the shared context and
    // its record.
    std::unique_ptr<IOvShapeObj> shape(factory.createShapeObj(id, "doc0-1", {"demo", "app"}, info.type));
    shape->setContext(&ctx);
    shape->setShapeInfo(info);
    shapes.push_back(std::move(shape));
  }

  // Texture passes first (the highlighter draws into its own texture), then the board off-screen.
  for (auto& s : shapes) s->drawTex(backend.get());
  OvGLDraw canvas;
  canvas.setBgColor({0, 0, 0, 0});  // a transparent background gives a PNG
  canvas.setupOsr(backend.get(), kBoardW, kBoardH, 0, 0, 1, 1, kBoardW, 1);
  canvas.draw(backend.get());
  for (auto& s : shapes) s->draw(backend.get());
  const std::filesystem::path png = out / "board.png";
  const int result = canvas.snapshotInBg(png.string().c_str(), kBoardW, kBoardH, {0, 0, kBoardW, kBoardH});
  // Teardown and clearDraw run whatever the snapshot returned, so the GL resources are released
  // before a failure is reported.
  canvas.teardownOsr(backend.get());
  for (auto& s : shapes) s->clearDraw(backend.get());
  if (result != OvGLDraw::kSnapshotOk) {
    demoErr("zorvi_demo: writing %s failed (%d)\n", png.string().c_str(), result);
    return 1;
  }
  demoOut("zorvi_demo: wrote %s\n", std::filesystem::absolute(png).string().c_str());
  // The two engines run only once the board picture was written; their result becomes the demo's.
  return runTwoEngineDemo(out);
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument the output goes to "demo-out" under the working directory.
  const std::filesystem::path out = argc > 1 ? argv[1] : "demo-out";
  std::filesystem::create_directories(out);
  // What the libraries print goes to the log file; the console keeps the demo's own lines.
  const std::filesystem::path log = out / "zorvi_demo.log";
  int result = 0;
  {
    DemoConsole console(log);
    result = runDemo(out);
  }
  demoOut("zorvi_demo: wrote %s\n", std::filesystem::absolute(log).string().c_str());
  return result;
}
