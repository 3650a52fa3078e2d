#pragma once
// GLSL sources of the one board program: the OpenGL ES 3.00 set and the ES 1.00 fallback set; and
// the ES 3.00 program that only copies a layer's texels (a software rasteriser runs it far faster
// than the board program's image path).
namespace ovshader {
extern const char* const kLayerVertexEs3;
extern const char* const kLayerFragmentEs3;
// Image quads: board vertices through the shape's and the view's matrices, the layer fragment.
extern const char* const kImageVertexEs3;
extern const char* const kVertexEs3;
extern const char* const kFragmentEs3;
extern const char* const kVertexEs2;
extern const char* const kFragmentEs2;
}  // namespace ovshader
