// The headless context every GL pixel test relies on: clear, scissor and read back.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "HeadlessGlContext.h"

using zvtest::HeadlessGlContext;
using zvtest::Rgba;

TEST(HeadlessGlContext, ClearsAndReadsBackTopDown) {
  HeadlessGlContext gl({.width = 8, .height = 6});
  ASSERT_TRUE(gl.ok()) << gl.error();
  glClearColor(1.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Paint only GL's bottom two rows green: top-down, those are rows 4 and 5.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 8, 2);
  glClearColor(0.f, 1.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  EXPECT_EQ(gl.pixelAt(3, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gl.pixelAt(3, 5), (Rgba{0, 255, 0, 255}));
  const auto rows = gl.readPixelsTopDown(0, 0, 8, 6);
  EXPECT_EQ(rows[0 * 32 + 1], 0);    // top row: red, no green
  EXPECT_EQ(rows[5 * 32 + 1], 255);  // bottom row: green
  GLint stencil = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(stencil, 8);
}

TEST(HeadlessGlContext, SharedContextSeesTextures) {
  HeadlessGlContext host;
  ASSERT_TRUE(host.ok()) << host.error();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const uint8_t texel[4] = {10, 20, 30, 40};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glFinish();

  HeadlessGlContext guest({.shareWith = host.context()});
  ASSERT_TRUE(guest.ok()) << guest.error();
  EXPECT_EQ(glIsTexture(tex), GL_TRUE);
  host.makeCurrent();
  glDeleteTextures(1, &tex);
}
