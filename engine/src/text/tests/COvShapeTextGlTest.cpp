// Text shapes drawn through the OpenGL ES backend on a headless Mesa context. tessScale 1 maps
// raster pixels one to one onto board units and view pixels.
#include "HeadlessGlContext.h"
#include "TextTestKit.h"
#include "drawing/COvGraphicsDrawGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>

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

    // Draws the shape alone on black and reads the view back.
    std::vector<uint8_t> render(COvShapeText& shape) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        backend_->setViewport(0, 0, kW, kH);
        OvMat4 identity;
        identity.setIdentity();
        backend_->setTransform(projection(canvas_.ctx.hflip), identity);
        backend_->useProgram();
        backend_->setBlendMode(kOvBlendAdd);
        backend_->beginDraw({0, 0, 0, 1}, false, {kW, kH}, {0, 0, kW, kH});
        shape.draw(backend_.get());
        auto pixels = gl_.readPixelsTopDown(0, 0, kW, kH);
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
        EXPECT_GT(lit(px, from, from + (g.right - g.left)), 20) << static_cast<uint32_t>(c);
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
