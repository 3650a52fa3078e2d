/*
 * Holds GLSL text as raw strings: the board vertex and fragment stages in ES 3.00 and ES 1.00
 * forms, plus an ES 3.00 layer-copy pair and an image vertex stage. Both board forms use the same
 * uniform names, so one set of uniform calls feeds either.
 */
#include "drawing/OvGLShaderSources.h"

// The fragment paths by "type": 1 stroke and fill geometry (colour times the stroke mask), 2 image
// texture, 3 tinted texture, 4 flat colour.
namespace ovshader {

// Positions go through rotMat and then transform to clip space. viewTrans applied to the same
// rotated point gives ourPos, the position that the fragment stage measures its paint gradient in.
const char* const kVertexEs3 = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTexCoord;
out vec2 ourTexCoord;
out vec2 ourPos;
uniform mat4 transform;
uniform mat4 rotMat;
uniform mat4 viewTrans;
void main() {
  vec4 p = rotMat * vec4(aPos.x, aPos.y, 0.0, 1.0);
  gl_Position = transform * p;
  ourTexCoord = aTexCoord;
  ourPos = (viewTrans * p).xy;
}
)";

// strokeMask rises from 0 at either edge of texture x to 1 at its middle, is scaled by strokeMult
// and capped at 1, and is scaled down by texture y below 1. For example, x 0.25 gives 0.5 before
// scaling, which becomes 1 with strokeMult 4. Type 1 then multiplies colour and alpha alike by the
// mask.
const char* const kFragmentEs3 = R"(#version 300 es
precision mediump float;
in vec2 ourTexCoord;
in vec2 ourPos;
out vec4 FragColor;
uniform int type;
uniform int texType;
uniform sampler2D tex;
uniform vec4 innerColor;
uniform vec4 outerColor;
uniform vec2 extent;
uniform mat3 paintMat;
uniform float radius;
uniform float feather;
uniform float strokeMult;
uniform float strokeThr;
float sdroundrect(vec2 pt, vec2 ext, float rad) {
  vec2 ext2 = ext - vec2(rad, rad);
  vec2 d = abs(pt) - ext2;
  return min(max(d.x, d.y), 0.0) + length(max(d, 0.0)) - rad;
}
float strokeMask() {
  return min(1.0, (1.0 - abs(ourTexCoord.x * 2.0 - 1.0)) * strokeMult) * min(1.0, ourTexCoord.y);
}
void main() {
  if (type == 1) {
    float a = strokeMask();
    if (a < strokeThr) discard;
    vec2 pt = (paintMat * vec3(ourPos.x, ourPos.y, 1.0)).xy;
    float d = clamp((sdroundrect(pt, extent, radius) + feather * 0.5) / feather, 0.0, 1.0);
    FragColor = mix(innerColor, outerColor, d) * a;
  } else if (type == 2) {
    FragColor = texture(tex, ourTexCoord);
  } else if (type == 3) {
    FragColor = texture(tex, ourTexCoord) * innerColor;
  } else if (type == 4) {
    FragColor = innerColor;
  }
}
)";

// The same vertex stage for ES 1.00, using attribute and varying in place of in, out and fixed
// layout locations.
const char* const kVertexEs2 = R"(#version 100
attribute vec2 aPos;
attribute vec2 aTexCoord;
varying vec2 ourTexCoord;
varying vec2 ourPos;
uniform mat4 transform;
uniform mat4 rotMat;
uniform mat4 viewTrans;
void main() {
  vec4 p = rotMat * vec4(aPos.x, aPos.y, 0.0, 1.0);
  gl_Position = transform * p;
  ourTexCoord = aTexCoord;
  ourPos = (viewTrans * p).xy;
}
)";

// The ES 1.00 fragment stage mirrors the ES 3.00 one, but reads through texture2D and writes
// gl_FragColor.
const char* const kFragmentEs2 = R"(#version 100
precision mediump float;
varying vec2 ourTexCoord;
varying vec2 ourPos;
uniform int type;
uniform sampler2D tex;
uniform vec4 innerColor;
uniform vec4 outerColor;
uniform vec2 extent;
uniform mat3 paintMat;
uniform float radius;
uniform float feather;
uniform float strokeMult;
uniform float strokeThr;
float sdroundrect(vec2 pt, vec2 ext, float rad) {
  vec2 ext2 = ext - vec2(rad, rad);
  vec2 d = abs(pt) - ext2;
  return min(max(d.x, d.y), 0.0) + length(max(d, 0.0)) - rad;
}
float strokeMask() {
  return min(1.0, (1.0 - abs(ourTexCoord.x * 2.0 - 1.0)) * strokeMult) * min(1.0, ourTexCoord.y);
}
void main() {
  vec4 color;
  if (type == 1) {
    float a = strokeMask();
    if (a < strokeThr) discard;
    vec2 pt = (paintMat * vec3(ourPos.x, ourPos.y, 1.0)).xy;
    float d = clamp((sdroundrect(pt, extent, radius) + feather * 0.5) / feather, 0.0, 1.0);
    color = mix(innerColor, outerColor, d) * a;
  } else if (type == 2) {
    color = texture2D(tex, ourTexCoord);
  } else if (type == 3) {
    color = texture2D(tex, ourTexCoord) * innerColor;
  } else if (type == 4) {
    color = innerColor;
  }
  gl_FragColor = color;
}
)";

// No matrices are applied: positions are used directly as clip coordinates, so a full-view quad is
// given in -1..1.
const char* const kLayerVertexEs3 = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTexCoord;
out vec2 ourTexCoord;
void main() {
  gl_Position = vec4(aPos.x, aPos.y, 0.0, 1.0);
  ourTexCoord = aTexCoord;
}
)";

// Outputs the texel unchanged, with no tint or colour maths.
const char* const kLayerFragmentEs3 = R"(#version 300 es
precision mediump float;
in vec2 ourTexCoord;
out vec4 FragColor;
uniform sampler2D tex;
void main() {
  FragColor = texture(tex, ourTexCoord);
}
)";

// The board vertex stage without viewTrans and ourPos, since the layer fragment reads only the
// texture coordinate.
const char* const kImageVertexEs3 = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTexCoord;
out vec2 ourTexCoord;
uniform mat4 transform;
uniform mat4 rotMat;
void main() {
  vec4 p = rotMat * vec4(aPos.x, aPos.y, 0.0, 1.0);
  gl_Position = transform * p;
  ourTexCoord = aTexCoord;
}
)";

}  // namespace ovshader
