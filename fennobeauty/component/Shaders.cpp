#include "component/Shaders.h"

namespace FennoBeauty::Shaders {

const char* const f_TexturePositionMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord0;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * a_position;
  v_texCoord = a_texcoord0;
}
)";

const char* const f_ShaderTexturePosition_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord0;
varying vec2 v_texCoord;
void main() {
  gl_Position = a_position;
  v_texCoord = a_texcoord0;
}
)";

const char* const f_ShaderTexturePosition_frag = R"(
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
void main() {
  gl_FragColor = texture2D(ShadeTex0, v_texCoord);
}
)";

const char* const f_MeanBlurPosition_frag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
void main() {
  vec2 step = vec2(texelWidthOffset, texelHeightOffset);
  vec4 sum = vec4(0.0);
  for (int k = -4; k <= 4; ++k) sum += texture2D(ShadeTex0, v_texCoord + float(k) * step);
  gl_FragColor = sum / 9.0;
}
)";

// Binomial-like 9-tap kernel; the weights add up to 1.
const char* const f_GussianBlurPosition_frag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
void main() {
  vec2 step = vec2(texelWidthOffset, texelHeightOffset);
  vec4 sum = texture2D(ShadeTex0, v_texCoord) * 0.18;
  sum += (texture2D(ShadeTex0, v_texCoord - step) + texture2D(ShadeTex0, v_texCoord + step)) * 0.15;
  sum += (texture2D(ShadeTex0, v_texCoord - 2.0 * step) + texture2D(ShadeTex0, v_texCoord + 2.0 * step)) * 0.12;
  sum += (texture2D(ShadeTex0, v_texCoord - 3.0 * step) + texture2D(ShadeTex0, v_texCoord + 3.0 * step)) * 0.09;
  sum += (texture2D(ShadeTex0, v_texCoord - 4.0 * step) + texture2D(ShadeTex0, v_texCoord + 4.0 * step)) * 0.05;
  gl_FragColor = sum;
}
)";

const char* const f_BeautyMeanFilter_frag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
uniform sampler2D ShadeTex1;
void main() {
  vec3 i = texture2D(ShadeTex0, v_texCoord).rgb;
  vec3 m = texture2D(ShadeTex1, v_texCoord).rgb;
  vec3 d = (i - m) * 7.07;
  d = min(d * d, 1.0);
  gl_FragColor = vec4(d, 1.0);
}
)";

// The final blend of the smoothing step as a function of the fragment, so that the step's own
// shader and a pass that folds colour tables after it compute it from the same text.
#define FB_BLEND_IMAGE_FUNCTION \
  "uniform sampler2D ShadeTex2;\n" \
  "uniform vec3 blur_sharp_reso;\n" \
  "uniform float widthOffset;\n" \
  "uniform float heightOffset;\n" \
  "vec4 blendImage() {\n" \
  "  vec4 i = texture2D(ShadeTex0, v_texCoord);\n" \
  "  vec4 m = texture2D(ShadeTex1, v_texCoord);\n" \
  "  vec4 v = texture2D(ShadeTex2, v_texCoord);\n" \
  "  float p = clamp((min(i.r, m.r - 0.1) - 0.2) * 4.0, 0.0, 1.0);\n" \
  "  float meanVariance = (v.r + v.g + v.b) / 3.0;\n" \
  "  float k = (0.11 / (meanVariance + 0.1) - meanVariance * 0.4) * p * blur_sharp_reso.x;\n" \
  "  vec3 result = mix(i.rgb, m.rgb, k);\n" \
  "  vec2 a = vec2(widthOffset, 0.0);\n" \
  "  vec2 b = vec2(0.0, heightOffset);\n" \
  "  vec2 c = vec2(widthOffset, heightOffset);\n" \
  "  vec2 d = vec2(-widthOffset, heightOffset);\n" \
  "  vec3 near = texture2D(ShadeTex0, v_texCoord + a).rgb + texture2D(ShadeTex0, v_texCoord - a).rgb +\n" \
  "              texture2D(ShadeTex0, v_texCoord + b).rgb + texture2D(ShadeTex0, v_texCoord - b).rgb +\n" \
  "              texture2D(ShadeTex0, v_texCoord + c).rgb + texture2D(ShadeTex0, v_texCoord - c).rgb +\n" \
  "              texture2D(ShadeTex0, v_texCoord + d).rgb + texture2D(ShadeTex0, v_texCoord - d).rgb;\n" \
  "  vec3 far = texture2D(ShadeTex0, v_texCoord + 2.0 * a).rgb + texture2D(ShadeTex0, v_texCoord - 2.0 * a).rgb +\n" \
  "             texture2D(ShadeTex0, v_texCoord + 2.0 * b).rgb + texture2D(ShadeTex0, v_texCoord - 2.0 * b).rgb +\n" \
  "             texture2D(ShadeTex0, v_texCoord + 2.0 * c).rgb + texture2D(ShadeTex0, v_texCoord - 2.0 * c).rgb +\n" \
  "             texture2D(ShadeTex0, v_texCoord + 2.0 * d).rgb + texture2D(ShadeTex0, v_texCoord - 2.0 * d).rgb;\n" \
  "  vec3 sum = i.rgb * 0.40261995 + near * 0.24420134 + far * 0.05448868;\n" \
  "  result = result + 2.0 * blur_sharp_reso.y * (i.rgb - sum / 2.79214);\n" \
  "  float f = 1.0 + 0.5 * blur_sharp_reso.z;\n" \
  "  return vec4((result - 0.5) * f + 0.5, 1.0);\n" \
  "}\n"

// One lookup table applied to a colour with a strength, shared by the table steps' own shader and
// the folded pass.
#define FB_COLOR_TABLE_FUNCTION \
  "vec4 colorTable(vec4 c, sampler2D table, float alpha) {\n" \
  "  float b = c.b * 63.0;\n" \
  "  vec2 tile1;\n" \
  "  tile1.y = floor(floor(b) / 8.0);\n" \
  "  tile1.x = floor(b) - tile1.y * 8.0;\n" \
  "  vec2 tile2;\n" \
  "  tile2.y = floor(ceil(b) / 8.0);\n" \
  "  tile2.x = ceil(b) - tile2.y * 8.0;\n" \
  "  vec2 inTile = vec2(0.5 / 512.0) + (0.125 - 1.0 / 512.0) * c.rg;\n" \
  "  vec4 n1 = texture2D(table, tile1 * 0.125 + inTile);\n" \
  "  vec4 n2 = texture2D(table, tile2 * 0.125 + inTile);\n" \
  "  vec4 n = mix(n1, n2, fract(b));\n" \
  "  return vec4(mix(c.rgb, n.rgb, alpha), c.a);\n" \
  "}\n"

#define FB_TWO_INPUTS_PRELUDE \
  "precision highp float;\n" \
  "varying vec2 v_texCoord;\n" \
  "uniform sampler2D ShadeTex0;\n" \
  "uniform sampler2D ShadeTex1;\n"

const char* const f_BeautyBlendImageFilter_frag = FB_TWO_INPUTS_PRELUDE FB_BLEND_IMAGE_FUNCTION R"(
void main() {
  gl_FragColor = blendImage();
}
)";

const char* const f_BeautyColorTableFilter_frag = FB_TWO_INPUTS_PRELUDE FB_COLOR_TABLE_FUNCTION R"(
uniform float uniAlpha;
void main() {
  gl_FragColor = colorTable(texture2D(ShadeTex0, v_texCoord), ShadeTex1, uniAlpha);
}
)";

const char* const kTwoInputsPrelude = FB_TWO_INPUTS_PRELUDE;
const char* const kBlendImageFunction = FB_BLEND_IMAGE_FUNCTION;
const char* const kColorTableFunction = FB_COLOR_TABLE_FUNCTION;

#undef FB_TWO_INPUTS_PRELUDE
#undef FB_BLEND_IMAGE_FUNCTION
#undef FB_COLOR_TABLE_FUNCTION

// What an 8-bit unorm target keeps of a colour, as a later pass samples it back. The target keeps
// each channel clamped to [0, 1], scaled by 255 and rounded to the nearest integer, ties to even.
// What a sampler then returns for that byte is this GPU's own conversion (on llvmpipe it is not
// exactly n / 255), so it is read from "ShadeTex3", a 256 x 1 ramp whose texel n holds n in every
// channel, at the texel's centre. A pass that folds several steps into one applies this where a
// step used to store its result, so the folded pass computes on exactly the values the separate
// passes read.
const char* const kStoredAsByteFunction = R"(
uniform sampler2D ShadeTex3;
vec4 storedAsByte(vec4 c) {
  vec4 s = clamp(c, 0.0, 1.0) * 255.0;
  vec4 n = floor(s + 0.5);
  n -= step(0.5, n - s) * mod(n, 2.0);
  vec4 u = (n + 0.5) * (1.0 / 256.0);
  return vec4(texture2D(ShadeTex3, vec2(u.r, 0.5)).r, texture2D(ShadeTex3, vec2(u.g, 0.5)).g,
              texture2D(ShadeTex3, vec2(u.b, 0.5)).b, texture2D(ShadeTex3, vec2(u.a, 0.5)).a);
}
)";

const char* const kTransformVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
uniform mat4 u_mvp;
uniform mat4 textureMatrix;
varying vec2 v_texcoord;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_texcoord = (textureMatrix * vec4(a_texcoord, 0.0, 1.0)).xy;
}
)";

#define FB_YUV_TO_RGBA                                                                   \
  "  vec4 yuva = vec4((y - uRange.x / 255.0) * 255.0 / uRange.y, (u - 0.5) * 255.0 / uRange.z,\n" \
  "                   (v - 0.5) * 255.0 / uRange.z, 1.0);\n"                             \
  "  gl_FragColor = uColorSpaceConversion * yuva;\n"

const char* const kYCbCr3PlanarFragmentShader =
    "precision highp float;\n"
    "varying vec2 v_texcoord;\n"
    "uniform sampler2D ShadeTex0;\n"
    "uniform sampler2D ShadeTex1;\n"
    "uniform sampler2D ShadeTex2;\n"
    "uniform mat4 uColorSpaceConversion;\n"
    "uniform vec3 uRange;\n"
    "void main() {\n"
    "  float y = texture2D(ShadeTex0, v_texcoord).r;\n"
    "  float u = texture2D(ShadeTex1, v_texcoord).r;\n"
    "  float v = texture2D(ShadeTex2, v_texcoord).r;\n" FB_YUV_TO_RGBA "}\n";

const char* const kNV21FragmentShader =
    "precision highp float;\n"
    "varying vec2 v_texcoord;\n"
    "uniform sampler2D ShadeTex0;\n"
    "uniform sampler2D ShadeTex1;\n"
    "uniform mat4 uColorSpaceConversion;\n"
    "uniform vec3 uRange;\n"
    "void main() {\n"
    "  float y = texture2D(ShadeTex0, v_texcoord).r;\n"
    "  vec4 chroma = texture2D(ShadeTex1, v_texcoord);\n"
    "  float u = chroma.a;\n"
    "  float v = chroma.r;\n" FB_YUV_TO_RGBA "}\n";

const char* const kNV12FragmentShader =
    "precision highp float;\n"
    "varying vec2 v_texcoord;\n"
    "uniform sampler2D ShadeTex0;\n"
    "uniform sampler2D ShadeTex1;\n"
    "uniform mat4 uColorSpaceConversion;\n"
    "uniform vec3 uRange;\n"
    "void main() {\n"
    "  float y = texture2D(ShadeTex0, v_texcoord).r;\n"
    "  vec4 chroma = texture2D(ShadeTex1, v_texcoord);\n"
    "  float u = chroma.r;\n"
    "  float v = chroma.a;\n" FB_YUV_TO_RGBA "}\n";

#undef FB_YUV_TO_RGBA

const char* const kARGBFragmentShader = R"(
varying vec2 v_texcoord;
uniform sampler2D ShadeTex0;
void main() {
  vec4 c = texture2D(ShadeTex0, v_texcoord);
  gl_FragColor = vec4(c.g, c.b, c.a, c.r);
}
)";

const char* const kBGRAFragmentShader = R"(
varying vec2 v_texcoord;
uniform sampler2D ShadeTex0;
void main() {
  gl_FragColor = texture2D(ShadeTex0, v_texcoord).bgra;
}
)";

const char* const kRGBAOESFragmentShader =
    "#extension GL_OES_EGL_image_external : require\n"
    "precision mediump float;\n"
    "varying vec2 v_texcoord;\n"
    "uniform samplerExternalOES ShadeTex0;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(ShadeTex0, v_texcoord);\n"
    "}\n";

// Every texel of the packed target holds four output bytes. Rows [0, Hp) hold the luma of
// image rows 0..Hp-1, four pixels per texel. The chroma rows follow: planar, Hp/4 target rows of U
// (chroma rows 2r and 2r+1 side by side) then Hp/4 of V; semi-planar, Hp/2 rows each holding Wp/2
// U bytes followed by Wp/2 V bytes. Chroma byte j of chroma row m samples pixel column 2j at the
// vertical position (2m + 1) / H, between image rows 2m and 2m + 1. Wp and Hp ("packInfo") are the
// image size rounded up to multiples of 8 and 4; samples past the image clamp to its edge and are
// not copied out.
const char* const kRGB2I420FragmentShader = R"(
precision highp float;
uniform sampler2D ShadeTex0;
uniform vec2 imageInfo;
uniform vec2 packInfo;
uniform mat4 reverse_mat;
uniform int is_semi_plannar;
const vec4 cy = vec4(0.257, 0.504, 0.098, 0.062745);
const vec4 cu = vec4(-0.148, -0.291, 0.439, 0.5);
const vec4 cv = vec4(0.439, -0.368, -0.071, 0.5);
vec2 at(vec2 c) { return (reverse_mat * vec4(c, 0.0, 1.0)).xy; }
float luma(float px, float row) {
  return dot(texture2D(ShadeTex0, at(vec2((px + 0.5) * imageInfo.x, (row + 0.5) * imageInfo.y))), cy);
}
float chroma(float cx, float crow, vec4 k) {
  vec2 c = at(vec2((2.0 * cx + 0.5) * imageInfo.x, (2.0 * crow + 1.0) * imageInfo.y));
  return dot(vec4(texture2D(ShadeTex0, c).rgb, 1.0), k);
}
void main() {
  vec2 p = floor(gl_FragCoord.xy);
  float x = p.x * 4.0;
  if (p.y < packInfo.y) {
    gl_FragColor = vec4(luma(x, p.y), luma(x + 1.0, p.y), luma(x + 2.0, p.y), luma(x + 3.0, p.y));
    return;
  }
  float halfWidth = packInfo.x * 0.5;
  float r = p.y - packInfo.y;
  vec4 k = cu;
  float crow = r;
  float cx = x;
  if (is_semi_plannar != 0) {
    if (x >= halfWidth) {
      k = cv;
      cx = x - halfWidth;
    }
  } else {
    float quarter = packInfo.y * 0.25;
    if (r >= quarter) {
      k = cv;
      r -= quarter;
    }
    crow = 2.0 * r;
    if (x >= halfWidth) {
      crow += 1.0;
      cx = x - halfWidth;
    }
  }
  gl_FragColor = vec4(chroma(cx, crow, k), chroma(cx + 1.0, crow, k), chroma(cx + 2.0, crow, k),
                      chroma(cx + 3.0, crow, k));
}
)";

const char* const f_ShaderRGB2YUV_Y_frag = R"(
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
void main() {
  vec3 c = texture2D(ShadeTex0, v_texCoord).rgb;
  float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  gl_FragColor = vec4(y, 0.0, 0.0, 1.0);
}
)";

const char* const f_ShaderRGB2YUV_UV_frag = R"(
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
void main() {
  vec3 c = texture2D(ShadeTex0, v_texCoord).rgb;
  float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  gl_FragColor = vec4(0.5 + (c.b - y) / 1.772, 0.5 + (c.r - y) / 1.402, 0.0, 1.0);
}
)";

const char* const kTransVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_texCoord = a_texcoord;
}
)";

// Brightens the eye area and lifts its local contrast a little.
const char* const f_eyes_brightFrag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
uniform vec2 texOffset;
uniform float factor;
void main() {
  vec4 c = texture2D(ShadeTex0, v_texCoord);
  vec3 around = (texture2D(ShadeTex0, v_texCoord + vec2(texOffset.x, 0.0)).rgb +
                 texture2D(ShadeTex0, v_texCoord - vec2(texOffset.x, 0.0)).rgb +
                 texture2D(ShadeTex0, v_texCoord + vec2(0.0, texOffset.y)).rgb +
                 texture2D(ShadeTex0, v_texCoord - vec2(0.0, texOffset.y)).rgb) * 0.25;
  vec3 bright = clamp(c.rgb * 1.12 + 0.03 + (c.rgb - around) * 0.5, 0.0, 1.0);
  gl_FragColor = vec4(mix(c.rgb, bright, clamp(factor, 0.0, 1.0)), c.a);
}
)";

// Evens out skin detail under the mesh with the blurred input and its blurred variance.
const char* const f_DetailBufferFilter_frag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
uniform sampler2D ShadeTex1;
uniform sampler2D ShadeTex2;
uniform float factor;
uniform float widthOffset;
uniform float heightOffset;
void main() {
  vec4 i = texture2D(ShadeTex0, v_texCoord);
  vec3 m = texture2D(ShadeTex1, v_texCoord).rgb;
  vec3 v = texture2D(ShadeTex2, v_texCoord).rgb;
  float meanVariance = (v.r + v.g + v.b) / 3.0;
  float k = clamp((0.11 / (meanVariance + 0.1) - meanVariance * 0.4) * factor, 0.0, 1.0);
  gl_FragColor = vec4(mix(i.rgb, m, k), i.a);
}
)";

// Whitens the teeth: the teeth image's first row is a brightness curve indexed by luma.
const char* const f_teeth_whitenFrag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D ShadeTex0;
uniform sampler2D ShadeTex1;
uniform float factor;
void main() {
  vec4 c = texture2D(ShadeTex0, v_texCoord);
  float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  vec3 curve = texture2D(ShadeTex1, vec2(luma, 0.0)).rgb;
  vec3 white = mix(vec3(luma), c.rgb, 0.6) + (curve - vec3(luma));
  gl_FragColor = vec4(mix(c.rgb, clamp(white, 0.0, 1.0), clamp(factor, 0.0, 1.0)), c.a);
}
)";

}  // namespace FennoBeauty::Shaders
