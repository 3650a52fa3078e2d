#pragma once
// GLSL sources of the one board program: the OpenGL ES 3.00 set and the ES 1.00 fallback set.
namespace ovshader {
extern const char* const kVertexEs3;
extern const char* const kFragmentEs3;
extern const char* const kVertexEs2;
extern const char* const kFragmentEs2;
}  // namespace ovshader
