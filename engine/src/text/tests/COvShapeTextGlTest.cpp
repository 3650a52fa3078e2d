// Text shapes drawn through the OpenGL ES backend on a headless Mesa context. tessScale 1 maps
// raster pixels one to one onto board units and view pixels.
#include "HeadlessGlContext.h"
#include "TextTestKit.h"
#include "drawing/COvGraphicsDrawGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

using texttest::TextCanvas;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;
const char* const kText = "Ag\xE4\xBD\xA0!";  // Latin and CJK

OvMat4 projection(bool mirrored) {
    OvMat4 m;
    m.setIdentity();
    if (mirrored) {
        m.scale(-1, 1, 1);
        m.translate(kW, 0, 0);
    }
    m.scale(2.0f / kW, 2.0f / kH, 1);
    m.translate(-1, 1, 0);
    m.transpose();
    return m;
}

// Draws the shape alone on black through the backend of the current context and reads it back.
std::vector<uint8_t> drawAlone(COvGraphicsDrawGL& backend, const zvtest::HeadlessGlContext& gl, COvShapeText& shape,
                               bool mirrored) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backend.setViewport(0, 0, kW, kH);
    OvMat4 identity;
    identity.setIdentity();
    backend.setTransform(projection(mirrored), identity);
    backend.useProgram();
    backend.setBlendMode(kOvBlendAdd);
    backend.beginDraw({0, 0, 0, 1}, false, {kW, kH}, {0, 0, kW, kH});
    shape.draw(&backend);
    return gl.readPixelsTopDown(0, 0, kW, kH);
}

class TextGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
        ASSERT_NE(backend_, nullptr);
        canvas_.ctx.tessScale = 1;
        canvas_.ctx.boardWidth = kW;
        canvas_.ctx.boardHeight = kH;
    }
    void TearDown() override { backend_.reset(); }

    // Draws the shape alone on black and reads the view back; the shape's GL objects go after.
    std::vector<uint8_t> render(COvShapeText& shape) {
        auto pixels = drawAlone(*backend_, gl_, shape, canvas_.ctx.hflip);
        shape.clearDraw(backend_.get());
        return pixels;
    }
    static int lit(const std::vector<uint8_t>& px, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = x0; x < x1; ++x) n += px[(y * kW + x) * 4] > 128;
        return n;
    }

    zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
    std::unique_ptr<COvGraphicsDrawGL> backend_;
    TextCanvas canvas_;
};

}  // namespace

TEST_F(TextGl, TextIsDrawnInItsColourInsideItsRegion) {
    auto shape = canvas_.shape(20, 30, 240, 30);
    OvTextInfo info;
    info.format = texttest::format(30, {1, 0, 0, 1});
    info.text = kText;
    shape->setTextInfo(info);
    const auto px = render(*shape);
    const OvRectRgn r = shape->textRegion();
    int inside = 0, outside = 0, notRed = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &px[(y * kW + x) * 4];
            if (p[0] < 128) continue;
            const bool in = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            (in ? inside : outside)++;
            notRed += p[1] != 0 || p[2] != 0;
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(notRed, 0);
    // Every glyph left ink in its own column band.
    const auto* d = shape->textDrawer();
    float pen = 20 + 2;
    for (wchar_t c : std::wstring(L"Ag\u4f60")) {
        const auto& g = d->glyphs().at(static_cast<uint32_t>(c));
        const int from = static_cast<int>(pen) + g.bearing;
        EXPECT_GT(lit(px, from, from + g.width), 20) << static_cast<uint32_t>(c);
        pen += static_cast<float>(g.advance);
    }
}

TEST_F(TextGl, GlyphPackDrawsTheSamePixelsAsLocalFonts) {
    auto local = canvas_.shape(20, 30, 240, 30);
    OvTextInfo info;
    info.format = texttest::format(30, {1, 1, 1, 1});
    info.text = kText;
    local->setTextInfo(info);
    const auto expected = render(*local);
    info.glyphs = local->textDrawer()->writeGlyphPack();
    ASSERT_FALSE(info.glyphs.empty());

    fonttest::TempFontDir noFonts;
    OvFtFontManager::initSans();
    OvFtFontFactory receiverFonts;
    OvRenderContext ctx = canvas_.ctx;
    ctx.fontFactory = &receiverFonts;
    COvShapeText remote(OvShapeID{{"u2", "app"}, "9002"}, "doc0-1", orvane::UserID{"u2", "app"});
    remote.setContext(&ctx);
    remote.setPointData({20, 30, 240, 30});
    remote.setTextInfo(info);
    const auto got = render(remote);
    EXPECT_GT(lit(got, 0, kW), 300);
    EXPECT_TRUE(got == expected);
}

TEST_F(TextGl, MirroredViewShowsReadableTextRightOfTheStart) {
    auto plain = canvas_.shape(20, 30, 240, 30);
    OvTextInfo info;
    info.format = texttest::format(30, {1, 1, 1, 1});
    info.text = kText;
    plain->setTextInfo(info);
    const auto straight = render(*plain);
    const int width = static_cast<int>(plain->textDrawer()->textWidth());

    canvas_.ctx.hflip = true;
    auto mirrored = canvas_.shape(20, 30, 240, 30);
    mirrored->setTextInfo(info);
    const auto flipped = render(*mirrored);
    // The same picture, moved to where the mirrored box starts.
    const int shift = kW - 2 * 20 - width;
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int sx = x + shift;
            if (sx < 0 || sx >= kW) continue;
            differing += std::abs(straight[(y * kW + x) * 4] - flipped[(y * kW + sx) * 4]) > 2;
        }
    }
    EXPECT_GT(lit(flipped, 0, kW), 300);
    EXPECT_EQ(differing, 0);
}

// ---- the glyph texture a context shares among its texts ----

namespace {

OvTextInfo textInfo(const char* text, uint32_t size) {
    OvTextInfo info;
    info.format = texttest::format(size, {1, 1, 1, 1});
    info.text = text;
    return info;
}

// n distinct CJK code points from `first`, as UTF-8.
std::string cjk(uint32_t first, int n) {
    std::string out;
    for (uint32_t c = first; c < first + static_cast<uint32_t>(n); ++c) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

TEST_F(TextGl, TextsSharingGlyphsShareTheirPlacesAndDrawAsEachAlone) {
    auto first = canvas_.shape(20, 30, 240, 30);
    first->setTextInfo(textInfo("Ag\xE4\xBD\xA0!", 30));
    auto second = canvas_.shape(20, 30, 240, 30);
    second->setTextInfo(textInfo("gA\xE5\xA5\xBD?", 30));  // shares A and g
    const auto firstAlone = render(*first);
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    const auto secondAlone = render(*second);

    // One texture for both: the second text's glyphs go first, so the first text's own glyphs
    // lie elsewhere than when it was drawn alone.
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    EXPECT_TRUE(render(*second) == secondAlone);
    EXPECT_TRUE(render(*first) == firstAlone);
    EXPECT_GT(lit(firstAlone, 0, kW), 300);
    const auto& a = first->textDrawer()->glyphs();
    const auto& b = second->textDrawer()->glyphs();
    for (uint32_t c : {uint32_t{'A'}, uint32_t{'g'}}) {
        EXPECT_EQ(a.at(c).box.left, b.at(c).box.left) << c;
        EXPECT_EQ(a.at(c).box.top, b.at(c).box.top) << c;
    }
    EXPECT_EQ(backend_->glyphTexture().glyphCount(), 6u);  // A g ! ? and two CJK, each once
    EXPECT_EQ(backend_->glyphTexture().bytes(), uint64_t{OvGlyphTexture::kWidth} * OvGlyphTexture::kFirstHeight * 4);
}

TEST_F(TextGl, AFullGlyphTextureStartsAfreshAndTextsDrawTheSameAfter) {
    backend_->glyphTexture().setMaxHeight(256);
    auto small = canvas_.shape(20, 30, 240, 30);
    small->setTextInfo(textInfo(kText, 30));
    auto big1 = canvas_.shape(0, 0, 2000, 0);
    big1->setTextInfo(textInfo(cjk(0x4E00, 8).c_str(), 60));
    auto big2 = canvas_.shape(0, 0, 2000, 0);
    big2->setTextInfo(textInfo(cjk(0x5E00, 8).c_str(), 60));
    const auto smallAlone = render(*small);
    const auto big1Alone = render(*big1);
    const uint64_t generation = backend_->glyphTexture().generation();
    render(*big2);  // no room left beside the others' glyphs in 256 rows
    ASSERT_GT(backend_->glyphTexture().generation(), generation);
    EXPECT_EQ(backend_->glyphTexture().height(), 256u);
    // The texts whose glyphs were forgotten place them again and draw the same pixels.
    EXPECT_TRUE(render(*small) == smallAlone);
    EXPECT_TRUE(render(*big1) == big1Alone);
    EXPECT_GT(lit(smallAlone, 0, kW), 300);
}

TEST_F(TextGl, ATextLargerThanTheTallestTextureDrawsWhatFits) {
    backend_->glyphTexture().setMaxHeight(256);
    auto huge = canvas_.shape(0, 0, 4000, 0);
    huge->setTextInfo(textInfo(cjk(0x4E00, 60).c_str(), 60));
    render(*huge);
    size_t placed = 0;
    for (const auto& [c, g] : huge->textDrawer()->glyphs()) placed += g.box.right > g.box.left;
    EXPECT_GT(placed, 0u);
    EXPECT_LT(placed, 60u);
    EXPECT_EQ(backend_->glyphTexture().glyphCount(), placed);
}

TEST_F(TextGl, ATextDrawsTheSameInTheContextThatReplacesALostOne) {
    auto shape = canvas_.shape(20, 30, 240, 30);
    shape->setTextInfo(textInfo(kText, 30));
    const auto before = render(*shape);  // render releases the shape's GL objects, as canvases do
    const uint64_t lostSerial = backend_->glyphTexture().serial();
    backend_.reset();  // the context's glyph texture goes with its backend
    {
        zvtest::HeadlessGlContext next{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
        ASSERT_TRUE(next.ok()) << next.error();
        ASSERT_TRUE(next.makeCurrent());
        backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
        EXPECT_NE(backend_->glyphTexture().serial(), lostSerial);
        EXPECT_TRUE(render(*shape) == before);
        backend_.reset();
    }
    ASSERT_TRUE(gl_.makeCurrent());
}

// A render thread with its own context draws two texts, again and again, from a small glyph
// texture that keeps filling up, while this thread changes their texts and sizes; the render
// thread goes on until it has drawn a pass begun after the last change, then reads back and ends
// its context. The last pass must equal the same texts drawn here afterwards.
TEST_F(TextGl, TextsEditedWhileARenderThreadDrawsThemEndAsDrawnAlone) {
    auto first = canvas_.shape(20, 30, 240, 30);
    auto second = canvas_.shape(20, 30, 240, 30);
    first->setTextInfo(textInfo(kText, 30));
    second->setTextInfo(textInfo(kText, 30));
    std::latch started(2);
    std::atomic<bool> editsDone{false};
    std::vector<uint8_t> lastFirst, lastSecond;
    bool renderGl = false;
    std::thread renderer([&] {
        zvtest::HeadlessGlContext gl{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
        std::unique_ptr<COvGraphicsDrawGL> backend;
        if (gl.ok()) {
            backend.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
            backend->glyphTexture().setMaxHeight(256);
        }
        renderGl = backend != nullptr;
        started.arrive_and_wait();
        if (!backend) return;
        for (;;) {
            const bool last = editsDone.load();
            lastFirst = drawAlone(*backend, gl, *first, false);
            lastSecond = drawAlone(*backend, gl, *second, false);
            if (last) break;
        }
        first->clearDraw(backend.get());
        second->clearDraw(backend.get());
        backend.reset();
    });
    started.arrive_and_wait();
    for (int i = 0; i < 60; ++i) {
        const uint32_t size = 24 + static_cast<uint32_t>(i % 4) * 12;
        first->setTextInfo(textInfo(cjk(0x4E00 + static_cast<uint32_t>(i) * 3, 3).c_str(), size));
        second->setTextInfo(textInfo((std::string("Ag") + cjk(0x4E00 + static_cast<uint32_t>(i) * 3, 2)).c_str(), size));
    }
    editsDone = true;
    renderer.join();
    ASSERT_TRUE(renderGl) << "no headless GL context on the render thread";
    EXPECT_GT(lit(lastFirst, 0, kW), 300);
    EXPECT_TRUE(render(*first) == lastFirst);
    EXPECT_TRUE(render(*second) == lastSecond);
}
