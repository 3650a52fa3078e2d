// The page layer on a headless Mesa ES 3 context: two canvases get the same shapes and changes, one
// drawing through its layer, one drawing every shape every pass, and after every pass their
// pictures must match. Each change is checked to alter the picture, so a layer that missed it
// would show the old one.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasTestKit.h"
#include "HeadlessGlContext.h"
#include "MultisampledFramebuffer.h"
#include "drawing/COvGraphicsDrawGL.h"

using namespace canvastest;

namespace {

constexpr int kW = 200;
constexpr int kH = 100;

using Picture = std::vector<uint8_t>;

// Largest difference of any channel of any pixel.
int maxDifference(const Picture& a, const Picture& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  return worst;
}

// Pixels whose channels differ by more than 1.
int pixelsDiffering(const Picture& a, const Picture& b) {
  int count = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int{a[i + c]} - int{b[i + c]}));
    count += worst > 1 ? 1 : 0;
  }
  return count;
}

std::string time(int second) {
  char text[40];
  std::snprintf(text, sizeof text, "2024-01-01T00:00:%02d.000Z", second);
  return text;
}

OvShapeObjInfo pen(std::vector<float> points, uint32_t width, OvColor color, int second,
                   OvWbDrawType type = kOvDrawPen) {
  return penRecord(std::move(points), width, color, type, time(second));
}

class PageLayerGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    makeBackend();
    for (auto* c : {&layered_, &direct_}) {
      c->initialize(kOrvaneWbModeFree, propFor(kMe, kOrvaneRoleUser), nullptr);
      c->setWhiteboardViewSize({kW, kH});
    }
    direct_.enablePageLayer(false);
  }
  void TearDown() override {
    layered_.clearDraw(backend_.get());
    direct_.clearDraw(backend_.get());
    backend_.reset();
    if (msaa_.framebuffer != 0) glDeleteFramebuffers(1, &msaa_.framebuffer);
    if (msaa_.renderbuffers[0] != 0) glDeleteRenderbuffers(2, msaa_.renderbuffers);
  }
  void makeBackend() {
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
    backend_->setViewport(0, 0, kW, kH);
    backend_->setBackScale(1);
  }
  // The surface went: both canvases give their GL objects back to the old backend, and the next
  // passes draw with a new one.
  void replaceBackend() {
    layered_.clearDraw(backend_.get());
    direct_.clearDraw(backend_.get());
    makeBackend();
  }
  // A translucent pen stroke on both canvases, started at (20, 20); each step adds a point.
  void startLiveStroke() {
    COrvaneWbCanvasImpl* canvases[2] = {&layered_, &direct_};
    for (int i = 0; i < 2; ++i) {
      live_[i] = canvases[i]->createShapeObj(idOf(kMe, "live"), kOvDrawPen, {20, 20});
      ASSERT_NE(live_[i], nullptr);
      canvases[i]->editShapeObj(live_[i], [](IOvShapeObj& s) {
        OvShapeObjStyle style;
        style.lineColor = {0.8f, 0.1f, 0.6f, 0.5f};
        style.lineWidth = 9;
        s.setStyle(style);
      });
    }
  }
  void growLiveStroke(int step) {
    COrvaneWbCanvasImpl* canvases[2] = {&layered_, &direct_};
    for (int i = 0; i < 2; ++i) {
      canvases[i]->editShapeObj(live_[i], [step](IOvShapeObj& s) {
        s.addPoint({20.0f + 17.0f * static_cast<float>(step), 20.0f + 9.0f * static_cast<float>(step)});
      });
    }
  }
  // The same change on both canvases.
  void both(const std::function<void(COrvaneWbCanvasImpl&)>& change) {
    change(layered_);
    change(direct_);
  }
  Picture pass(COrvaneWbCanvasImpl& canvas) {
    canvas.drawTex(backend_.get(), true);
    if (msaa_.framebuffer == 0) {
      canvas.draw(backend_.get(), true);
      return gl_.readPixelsTopDown(0, 0, kW, kH);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.framebuffer);
    canvas.draw(backend_.get(), true);
    // Resolved into the window's framebuffer, then read.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return gl_.readPixelsTopDown(0, 0, kW, kH);
  }
  // Passes draw into a 4-sample framebuffer with a stencil buffer, as a multisampled window's.
  void useMultisampledFramebuffer() {
    msaa_.framebuffer = zvtest::makeMultisampledFramebuffer(kW, kH, msaa_.renderbuffers);
    ASSERT_NE(msaa_.framebuffer, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.framebuffer);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    ASSERT_EQ(samples, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void checkEveryCase();
  struct Multisampled {
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
  };
  // One pass of each; the pictures must match. Returns the direct picture.
  Picture passAndCompare(const std::string& when) {
    const Picture withLayer = pass(layered_);
    const Picture without = pass(direct_);
    uint32_t own = 0, total = 0, drawnLayered = 0, drawnDirect = 0;
    layered_.getObjCountInfo(own, total, drawnLayered);
    direct_.getObjCountInfo(own, total, drawnDirect);
    const bool liveAbove = layered_.pageLayerStats().held < total;
    if (msaa_.framebuffer != 0 && liveAbove) {
      // The layer comes into a multisampled framebuffer resolved, one colour in all samples of a
      // pixel; where a live shape's edge crosses a held shape's edge, blending per sample gives a
      // slightly different average. Only such pixels may differ.
      EXPECT_LE(pixelsDiffering(withLayer, without), kW * kH / 1000) << when;
      EXPECT_LE(maxDifference(withLayer, without), 32) << when;
    } else {
      EXPECT_LE(maxDifference(withLayer, without), 1) << when;
    }
    EXPECT_EQ(drawnLayered, drawnDirect) << when;
    const OvRectRgn a = layered_.getMaxRgn(), b = direct_.getMaxRgn();
    EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
        << when << ": content box " << a.left << "," << a.top << "," << a.right << "," << a.bottom << " against "
        << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    return without;
  }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<COvGraphicsDrawGL> backend_;
  std::shared_ptr<IOvShapeObj> live_[2];  // startLiveStroke's stroke on each canvas
  TestFactory factory_;
  COrvaneWbCanvasImpl layered_{"doc0-1", "doc0", &factory_, nullptr};
  COrvaneWbCanvasImpl direct_{"doc0-1", "doc0", &factory_, nullptr};
  Multisampled msaa_;
};

// A page of shapes, then one change to it.
struct Case {
  const char* name;
  std::function<void(COrvaneWbCanvasImpl&)> page;
  std::function<void(COrvaneWbCanvasImpl&)> change;
};

void opaqueAndTranslucentPens(COrvaneWbCanvasImpl& c) {
  c.drawShapeObj(idOf(kYou, "red"), kYou, pen({10, 20, 190, 80}, 12, {1, 0, 0, 1}, 1));
  c.drawShapeObj(idOf(kYou, "blue"), kYou, pen({10, 80, 100, 10, 190, 80, 20, 30}, 16, {0, 0, 1, 0.5f}, 2));
  c.drawShapeObj(idOf(kYou, "green"), kYou, pen({30, 50, 170, 50}, 6, {0, 0.6f, 0.2f, 0.7f}, 3));
}

void highlighters(COrvaneWbCanvasImpl& c) {
  c.drawShapeObj(idOf(kYou, "pen"), kYou, pen({10, 50, 190, 50}, 8, {0.2f, 0.2f, 0.2f, 1}, 1));
  c.drawShapeObj(idOf(kYou, "hl"), kYou,
                 pen({20, 20, 180, 80, 180, 20, 20, 80}, 24, {1, 0.9f, 0, 0.4f}, 2, kOvDrawHighlighter));
}

// The local user's strokes (the eraser cuts only those) with an eraser track between them.
void erased(COrvaneWbCanvasImpl& c) {
  c.drawShapeObj(idOf(kMe, "below"), kMe, pen({20, 40, 180, 40}, 10, {1, 0, 0, 1}, 1));
  c.drawShapeObj(idOf(kYou, "eraser"), kYou, pen({100, 5, 100, 95}, 30, {0, 0, 0, 1}, 2, kOvDrawEraser));
  c.drawShapeObj(idOf(kMe, "above"), kMe, pen({20, 70, 180, 70}, 10, {0, 1, 0, 1}, 3));
}

const Case kCases[] = {
    {"received edit of the bottom stroke", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) {
       c.drawShapeObj(idOf(kYou, "red"), kYou, pen({10, 80, 190, 20}, 12, {1, 0, 0, 1}, 1));
     }},
    {"a new stroke on top", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) {
       c.drawShapeObj(idOf(kYou, "top"), kYou, pen({100, 5, 100, 95}, 20, {0.5f, 0, 0.5f, 0.6f}, 9));
     }},
    {"a highlighter over itself and a pen", highlighters,
     [](COrvaneWbCanvasImpl& c) {
       c.drawShapeObj(idOf(kYou, "hl2"), kYou, pen({10, 90, 190, 10}, 30, {0, 1, 1, 0.3f}, 9, kOvDrawHighlighter));
     }},
    {"an eraser cut", erased,
     [](COrvaneWbCanvasImpl& c) {
       std::vector<std::shared_ptr<IOvShapeObj>> cut;
       c.clipShapeObj(OvPoint{40, 20}, OvPoint{40, 90}, 8, cut);
     }},
    {"an eraser dab", erased,
     [](COrvaneWbCanvasImpl& c) {
       std::vector<std::shared_ptr<IOvShapeObj>> cut;
       c.clipShapeObj(OvPoint{150, 40}, 12, cut);
     }},
    {"a received eraser track over everything", erased,
     [](COrvaneWbCanvasImpl& c) {
       c.drawShapeObj(idOf(kYou, "eraser2"), kYou, pen({150, 5, 150, 95}, 20, {0, 0, 0, 1}, 9, kOvDrawEraser));
     }},
    {"a view change", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) { c.setWhiteboardSeenArea({30, 10}, {1.5f, 1.5f}); }},
    {"undo hides a stroke in the middle", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) {
       c.editShapeObj(c.getShapeObj(idOf(kYou, "blue")), [](IOvShapeObj& s) { s.setVisible(false); });
     }},
    {"the bottom stroke brought to the top", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) { c.reorderShapeObj(idOf(kYou, "red"), kOvOrderNormal); }},
    {"a stroke removed", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) { c.clearShapeObj(idOf(kYou, "green")); }},
    {"the background colour", opaqueAndTranslucentPens,
     [](COrvaneWbCanvasImpl& c) { c.setBgColor({0.2f, 0.3f, 0.4f, 1}); }},
};

void PageLayerGl::checkEveryCase() {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    both([](COrvaneWbCanvasImpl& c) { c.clearAllShapeObj(kOrvaneClearShapes); });
    both(test.page);
    // New shapes are live in their first pass; the second keeps them in the layer, the third
    // draws nothing into it.
    passAndCompare("first pass");
    passAndCompare("second pass");
    const uint64_t redraws = layered_.pageLayerStats().redraws;
    const Picture before = passAndCompare("third pass");
    EXPECT_EQ(layered_.pageLayerStats().redraws, redraws) << "an unchanged page is not drawn into the layer again";
    EXPECT_GT(layered_.pageLayerStats().held, 0u);

    both(test.change);
    const Picture after = passAndCompare("pass after the change");
    EXPECT_GT(maxDifference(before, after), 16) << "the change shows";
    passAndCompare("second pass after the change");
    passAndCompare("third pass after the change");
  }
}

}  // namespace

TEST_F(PageLayerGl, PicturesMatchDirectDrawingBeforeAndAfterEachChange) { checkEveryCase(); }

// A multisampled framebuffer cannot be blitted into: the layer, multisampled too, is resolved and
// copied by an unblended quad, and the pictures still match.
TEST_F(PageLayerGl, PicturesMatchDirectDrawingInAMultisampledFramebuffer) {
  useMultisampledFramebuffer();
  if (HasFatalFailure()) return;
  checkEveryCase();
  EXPECT_EQ(layered_.pageLayerStats().bytes, uint64_t{kW} * kH * (4u + 4u * 4u + 4u * 4u))
      << "texture, 4-sample colour and 4-sample stencil";
}

TEST_F(PageLayerGl, ALiveStrokeIsDrawnAboveTheLayerAndJoinsItOnceItRests) {
  both(opaqueAndTranslucentPens);
  passAndCompare("new page");
  passAndCompare("page settled");
  ASSERT_EQ(layered_.pageLayerStats().held, 3u);
  const uint64_t redraws = layered_.pageLayerStats().redraws;

  startLiveStroke();
  if (HasFatalFailure()) return;
  for (int step = 1; step <= 8; ++step) {
    growLiveStroke(step);
    passAndCompare("growing, point " + std::to_string(step));
  }
  EXPECT_EQ(layered_.pageLayerStats().redraws, redraws) << "a growing stroke on top leaves the layer as it is";
  EXPECT_EQ(layered_.pageLayerStats().held, 3u);

  passAndCompare("resting");
  EXPECT_EQ(layered_.pageLayerStats().redraws, redraws);
  EXPECT_EQ(layered_.pageLayerStats().appended, 1u) << "the resting stroke is added on top of the layer";
  EXPECT_EQ(layered_.pageLayerStats().held, 4u);

  growLiveStroke(9);
  passAndCompare("growing again");
  EXPECT_EQ(layered_.pageLayerStats().redraws, redraws + 1) << "a held stroke that changes redraws the layer";
  EXPECT_EQ(layered_.pageLayerStats().held, 3u);
  passAndCompare("growing again, second pass");

  // One view-sized layer: colour and stencil, four bytes a pixel each.
  EXPECT_EQ(layered_.pageLayerStats().bytes, uint64_t{kW} * kH * 8u);
}

// The surface is lost while a stroke grows: its last points arrive after the last pass, and the
// clean-up gives every GL object back. The first pass of the new backend draws the page whole, the
// stroke still live above the layer (no pass has drawn its last points yet); it joins the layer
// only at a pass that finds it unchanged.
TEST_F(PageLayerGl, AStrokeEditedBeforeTheBackendGoesIsDrawnLiveByTheNextOne) {
  both(opaqueAndTranslucentPens);
  passAndCompare("new page");
  passAndCompare("page settled");
  startLiveStroke();
  if (HasFatalFailure()) return;
  for (int step = 1; step <= 4; ++step) {
    growLiveStroke(step);
    passAndCompare("growing, point " + std::to_string(step));
  }
  ASSERT_EQ(layered_.pageLayerStats().held, 3u);
  growLiveStroke(5);
  replaceBackend();
  if (HasFatalFailure()) return;
  EXPECT_EQ(layered_.pageLayerStats().bytes, 0u);

  passAndCompare("first pass of the new backend");
  EXPECT_EQ(layered_.pageLayerStats().held, 3u) << "the stroke edited since the last pass is drawn live";
  EXPECT_EQ(layered_.pageLayerStats().redraws, 2u) << "the layer is drawn again for the new backend";
  passAndCompare("stroke resting");
  EXPECT_EQ(layered_.pageLayerStats().held, 4u) << "the resting stroke joins the layer";
}

TEST_F(PageLayerGl, AnEmptyPageOrAPageOfLiveShapesHoldsNoLayer) {
  passAndCompare("empty page");
  EXPECT_EQ(layered_.pageLayerStats().bytes, 0u);
  both([](COrvaneWbCanvasImpl& c) {
    c.drawShapeObj(idOf(kYou, "fading"), kYou, pen({10, 50, 190, 50}, 8, {0, 0, 0, 1}, 1, kOvDrawVanishingPen));
  });
  passAndCompare("first pass");
  passAndCompare("second pass");
  EXPECT_EQ(layered_.pageLayerStats().bytes, 0u) << "a fading pen is always drawn live";
  both(opaqueAndTranslucentPens);
  passAndCompare("pens above the fading one");
  passAndCompare("pens settled");
  EXPECT_EQ(layered_.pageLayerStats().held, 0u) << "nothing below the fading pen settles";

  // Gone with the canvas's drawing resources.
  both([](COrvaneWbCanvasImpl& c) { c.clearShapeObj(idOf(kYou, "fading")); });
  passAndCompare("fading pen removed");
  passAndCompare("pens settled");
  EXPECT_GT(layered_.pageLayerStats().bytes, 0u);
  layered_.clearDraw(backend_.get());
  EXPECT_EQ(layered_.pageLayerStats().bytes, 0u);
}
