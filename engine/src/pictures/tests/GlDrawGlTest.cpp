// The drawing context on a headless Mesa ES 3 context: off-screen switch and snapshot files.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DecodedPicture.h"
#include "FileSizeLimit.h"
#include "HeadlessGlContext.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "pictures/OvGLDraw.h"
#include "resources/ImageUtils.h"
#include "shapes/COvShapeRect.h"

namespace {

using zvtest::Rgba;

// Returns the file's first two bytes as the picture's signature; a missing or empty file gives two
// zero bytes, which match neither format.
std::string magic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char b[2] = {0, 0};
  in.read(b, 2);
  return std::string(b, 2);
}

// A backend whose read-back is a known pattern in a chosen format: row r (in read order) holds
// (10·r, 1, 200, 255) in every pixel.
class PatternReadback : public COvGraphicsDrawGL {
 public:
  PatternReadback(int format, int error) : COvGraphicsDrawGL(nullptr), format_(format), error_(error) {}
  // The cases in ReadbackFormatsDecideChannelOrderAndRowOrder expect format 0 to have its rows
  // flipped when written, and format 1 to have red and blue exchanged with rows kept.
  int getReadbackFormat() override { return format_; }
  // Fills all w x h pixels at 4 bytes each and returns error_, so a test can make the read-back
  // fail. Example: in a 4 x 6 read, row 5 holds (50, 1, 200, 255).
  int readOsrBuf(uint8_t* out, uint32_t w, uint32_t h, OvRectRgnInt) override {
    for (uint32_t r = 0; r < h; ++r)
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* p = out + (static_cast<size_t>(r) * w + x) * 4;
        p[0] = static_cast<uint8_t>(10 * r);
        p[1] = 1;
        p[2] = 200;
        p[3] = 255;
      }
    return error_;
  }

 private:
  int format_;
  int error_;
};

class GlDrawGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    // The factory's result is cast to the GL backend and owned by backend_, which TearDown
    // releases while the GL context still exists.
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
    // The viewport 64 x 48 and back scale 1.5 are the on-screen state the off-screen switch test
    // expects back after teardownOsr.
    backend_->setViewport(0, 0, 64, 48);
    backend_->setBackScale(1.5f);
    // The test name in the prefix keeps files of different tests apart in the shared temp
    // directory.
    dir_ = ::testing::TempDir() + "pictures_gldraw_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
  }
  void TearDown() override {
    // Every path handed out by file() is removed, whether or not a snapshot wrote it.
    for (const std::string& f : files_) std::remove(f.c_str());
    backend_.reset();
  }
  std::string file(const char* name) {
    files_.push_back(dir_ + name);
    return files_.back();
  }
  // Renders a 40 x 30 board with a red band over its top 10 rows off-screen and snapshots it.
  int snapshotRedBand(OvColor bg, const std::string& path) {
    OvGLDraw d;
    d.setBgColor(bg);
    // A 40 x 30 target at board origin, scale 1, board width 40 and back scale 1, so one board
    // unit is one target pixel.
    d.setupOsr(backend_.get(), 40, 30, 0, 0, 1, 1, 40, 1);
    // snapshotInBg has no frame argument; it reads back through the backend that draw was given,
    // so draw must come before it.
    d.draw(backend_.get());
    OvRenderContext ctx;
    ctx.boardWidth = 40;
    ctx.boardHeight = 30;
    COvShapeRect band({{"u", "a"}, "1"}, "doc0-1", {"u", "a"});
    band.setContext(&ctx);
    OvShapeObjStyle st;
    st.lineColor = st.fillColor = {1, 0, 0, 1};
    st.lineWidth = 1;
    st.fillType = kOvFillColorBorder;
    band.setStyle(st);
    // The rectangle spans board rows 0 to 10, the top third of the 30-row board.
    band.setPointData({0, 0, 40, 10});
    band.draw(backend_.get());
    const int result = d.snapshotInBg(path.c_str(), 40, 30, {0, 0, 40, 30});
    // The band's GL resources are released before the off-screen target is torn down.
    band.clearDraw(backend_.get());
    d.teardownOsr(backend_.get());
    return result;
  }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{64, 48, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<COvGraphicsDrawGL> backend_;
  std::string dir_;
  std::vector<std::string> files_;
};

}  // namespace

TEST_F(GlDrawGl, TransparentBackgroundWritesAPngWithTheTopRowFirst) {
  const std::string path = file("snap.png");
  // A background with alpha 0 selects PNG.
  ASSERT_EQ(snapshotRedBand({0, 0, 0, 0}, path), OvGLDraw::kSnapshotOk);
  EXPECT_EQ(magic(path), "\x89P");
  const zvtest::DecodedPicture img = zvtest::decodePicture(path);
  ASSERT_EQ(img.width, 40);
  ASSERT_EQ(img.height, 30);
  // Row 4 lies inside the band and row 22 below it; red at row 4 shows the file's first row is the
  // board's top.
  const Rgba top = img.at(20, 4), bottom = img.at(20, 22);
  EXPECT_EQ(top.r, 255);
  EXPECT_EQ(top.g, 0);
  EXPECT_EQ(top.a, 255);
  // Below the band only the transparent background was drawn, so alpha stays 0.
  EXPECT_EQ(bottom.a, 0);
}

TEST_F(GlDrawGl, OpaqueBackgroundWritesAJpeg) {
  const std::string path = file("snap.jpg");
  // A background with alpha 1 selects JPEG; JPEG is lossy, so the colour checks below use bounds
  // instead of exact values.
  ASSERT_EQ(snapshotRedBand({0, 0, 1, 1}, path), OvGLDraw::kSnapshotOk);
  EXPECT_EQ(magic(path), "\xFF\xD8");
  const zvtest::DecodedPicture img = zvtest::decodePicture(path);
  ASSERT_EQ(img.width, 40);
  const Rgba top = img.at(20, 4), bottom = img.at(20, 22);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  EXPECT_LT(bottom.r, 60);
  EXPECT_GT(bottom.b, 200);
}

TEST_F(GlDrawGl, OffScreenSwitchRestoresViewportBackScaleMatricesAndFramebuffer) {
  OvGLDraw d;
  d.enableScissor(true, 0, 0);
  d.setupDraw(backend_.get(), 64, 48, 0, 0, 1, 1, 64, 48);
  const OvMat4 proj = d.proj(), view = d.view();

  // The off-screen target replaces the 64 x 48 viewport and the 1.5 back scale and binds a
  // framebuffer other than the default 0; scissorOn then reports the off-screen flag, which was
  // never enabled.
  d.setupOsr(backend_.get(), 40, 30, 5, 5, 2, 2, 64, 1.0f);
  int vp[4];
  backend_->getViewport(vp);
  EXPECT_EQ(vp[2], 40);
  EXPECT_EQ(vp[3], 30);
  EXPECT_FLOAT_EQ(backend_->getBackScale(), 1.0f);
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  EXPECT_NE(fb, 0);
  EXPECT_FALSE(d.scissorOn());

  // teardownOsr must put back everything setupOsr swapped out: viewport, back scale, framebuffer,
  // on-screen scissor flag and matrices.
  d.teardownOsr(backend_.get());
  backend_->getViewport(vp);
  EXPECT_EQ(vp[0], 0);
  EXPECT_EQ(vp[1], 0);
  EXPECT_EQ(vp[2], 64);
  EXPECT_EQ(vp[3], 48);
  EXPECT_FLOAT_EQ(backend_->getBackScale(), 1.5f);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  EXPECT_EQ(fb, 0);
  EXPECT_TRUE(d.scissorOn());
  // The restored matrices must be bit-equal to the ones built by setupDraw, not recomputed.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(d.proj().get()[i], proj.get()[i]);
    EXPECT_EQ(d.view().get()[i], view.get()[i]);
  }
}

TEST_F(GlDrawGl, SnapshotSizesBeyondTheTargetLimitAreRefusedBeforeAllocating) {
  GLint side = 0;
  // GL_MAX_RENDERBUFFER_SIZE is the largest side a target may have; one pixel more must be
  // refused.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &side);
  ASSERT_GT(side, 0);
  OvGLDraw d;
  d.draw(backend_.get());
  const std::string path = file("huge.png");
  const uint32_t over = static_cast<uint32_t>(side) + 1;
  EXPECT_EQ(d.snapshotInBg(path.c_str(), over, 1, {}), OvGLDraw::kSnapshotFailed);
  // 2^31 x 2^31 x 4 wraps to 0 in 64 bits; 65536 x 65536 x 4 wraps to 0 in 32 bits.
  EXPECT_EQ(d.snapshotInBg(path.c_str(), 0x80000000u, 0x80000000u, {}), OvGLDraw::kSnapshotFailed);
  EXPECT_EQ(d.snapshotInBg2(path.c_str(), 65536, 65536, {}), OvGLDraw::kSnapshotFailed);
  // A zero width is refused as well.
  EXPECT_EQ(d.snapshotInBg(path.c_str(), 0, 10, {}), OvGLDraw::kSnapshotFailed);
  // None of the refused calls may leave a file behind.
  EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(GlDrawGl, ReadbackFormatsDecideChannelOrderAndRowOrder) {
  // Row r of the fake read-back holds 10·r in its first channel, and the picture is 4 x 6. Flipped
  // rows put read row 5 first, giving 50; kept rows put read row 0 first, giving 0. Exchanging red
  // and blue moves that value to blue and 200 to red, so format 1 kept gives (200, 1, 0) and
  // format 1 flipped gives (200, 1, 50). Format 0 is flipped in both forms.
  struct Case {
    const char* name;
    int format;
    bool second;  // snapshotInBg2
    Rgba firstRow;  // top row of the written file
  } cases[] = {
      {"format 0: rows bottom-up are flipped", 0, false, {50, 1, 200, 255}},
      {"format 1: red and blue exchanged, rows kept", 1, false, {200, 1, 0, 255}},
      {"format 1, second form: always flipped", 1, true, {200, 1, 50, 255}},
      {"format 0, second form", 0, true, {50, 1, 200, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatternReadback fake(c.format, 0);
    OvGLDraw d;
    d.setBgColor({0, 0, 0, 0});
    d.draw(&fake);
    const std::string path = file("pattern.png");
    const int r = c.second ? d.snapshotInBg2(path.c_str(), 4, 6, {}) : d.snapshotInBg(path.c_str(), 4, 6, {});
    ASSERT_EQ(r, OvGLDraw::kSnapshotOk);
    const zvtest::DecodedPicture img = zvtest::decodePicture(path);
    ASSERT_EQ(img.height, 6);
    // Every pixel of a row is equal, so x 3 stands for the whole top row.
    const Rgba p = img.at(3, 0);
    EXPECT_EQ(p.r, c.firstRow.r);
    EXPECT_EQ(p.g, c.firstRow.g);
    EXPECT_EQ(p.b, c.firstRow.b);
  }
}

TEST_F(GlDrawGl, FailedReadbackIsReportedAndWritesNothing) {
  // The read-back reports a GL error; the snapshot must turn it into kSnapshotFailed.
  PatternReadback fake(0, GL_INVALID_OPERATION);
  OvGLDraw d;
  d.draw(&fake);
  const std::string path = file("failed.png");
  EXPECT_EQ(d.snapshotInBg(path.c_str(), 4, 6, {}), OvGLDraw::kSnapshotFailed);
  EXPECT_FALSE(std::ifstream(path).good());
}

// The disk fills while a snapshot is written: the snapshot is reported failed, and no part of it
// is left under its name (before, the encoder's unchecked write passed for a stored picture).
TEST_F(GlDrawGl, SnapshotOnAFullDiskIsReportedAndLeavesNoFile) {
  // Alpha 0 takes the PNG path and alpha 1 the JPEG path, so both encoders are checked.
  for (OvColor bg : {OvColor{0, 0, 0, 0}, OvColor{0, 0, 1, 1}}) {  // PNG, then JPEG
    SCOPED_TRACE(bg.a);
    PatternReadback fake(0, 0);
    OvGLDraw d;
    d.setBgColor(bg);
    d.draw(&fake);
    const std::string path = file("full.img");
    {
      // The limit lasts only for this block, so the check for a leftover file below runs without
      // it.
      zvtest::FileSizeLimit full(16);  // less than any picture file
      EXPECT_EQ(d.snapshotInBg(path.c_str(), 4, 6, {}), OvGLDraw::kSnapshotFailed);
    }
    EXPECT_FALSE(std::ifstream(path).good());
  }
}

// A 16:9 letterbox on a 100 x 50 view spans x 5.56 to 94.44; a rectangle from x 50 to 140 narrows it
// to x 50 to 94.44. A red fill over the whole board may paint only there.
TEST(GlDrawGlScissor, PaintsOnlyWhereLetterboxAndRectangleOverlap) {
  // A context of its own, sized 100 x 50 to match the view in the worked example above.
  zvtest::HeadlessGlContext gl{zvtest::HeadlessGlContext::Options{100, 50, 3, EGL_NO_CONTEXT}};
  ASSERT_TRUE(gl.ok()) << gl.error();
  std::unique_ptr<COvGraphicsDrawGL> backend(
      static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
  ASSERT_NE(backend, nullptr);
  backend->setViewport(0, 0, 100, 50);
  backend->setBackScale(1.0f);

  OvGLDraw d;
  d.setBgColor({1, 1, 1, 1});
  d.enableScissor(true, 16, 9);
  d.setupDraw(backend.get(), 100, 50, 0, 0, 1, 1, 100, 50);
  // With scale 1 the rectangle is taken in view pixels and intersected with the letterbox already
  // set by setupDraw.
  d.setScissorRect({50, 0, 90, 50}, {1, 1});
  d.draw(backend.get());

  OvRenderContext ctx;
  ctx.boardWidth = 100;
  ctx.boardHeight = 50;
  COvShapeRect fill({{"u", "a"}, "1"}, "doc0-1", {"u", "a"});
  fill.setContext(&ctx);
  OvShapeObjStyle st;
  st.lineColor = st.fillColor = {1, 0, 0, 1};
  st.lineWidth = 1;
  st.fillType = kOvFillColor;
  fill.setStyle(st);
  // The fill reaches past the board on every side, so only the scissor limits where it paints.
  fill.setPointData({-10, -10, 110, 60});
  fill.draw(backend.get());
  // glFinish makes sure the drawing is complete before pixels are read back.
  glFinish();

  const zvtest::Rgba red{255, 0, 0, 255}, white{255, 255, 255, 255};
  struct Probe {
    int x;
    zvtest::Rgba expected;
  } probes[] = {{2, white}, {30, white}, {48, white}, {52, red}, {92, red}, {96, white}, {99, white}};
  for (const Probe& p : probes) {
    EXPECT_EQ(gl.pixelAt(p.x, 25), p.expected) << "x " << p.x << ": " << zvtest::toString(gl.pixelAt(p.x, 25));
  }
  // The shape's GL resources are released while the context still exists.
  fill.clearDraw(backend.get());
}
