#pragma once
// Shader texts of the render steps. They are written in GLSL ES 1.00; the program layer adds the
// version line, precision and the LOWP/MEDIUMP words and rewrites them for ES 3 where asked.
namespace FennoBeauty::Shaders {

// Quad vertex shaders: with the matrix "u_mvp" and without.
extern const char* const f_TexturePositionMVP_vert;
extern const char* const f_ShaderTexturePosition_vert;
// One sample of unit 0, written out unchanged.
extern const char* const f_ShaderTexturePosition_frag;

// Skin smoothing: separable 9-sample box blur, Gaussian twin, variance and final blend.
extern const char* const f_MeanBlurPosition_frag;
extern const char* const f_GussianBlurPosition_frag;
extern const char* const f_BeautyMeanFilter_frag;
extern const char* const f_BeautyBlendImageFilter_frag;
// 512x512 lookup table (8x8 tiles of 64x64) applied with strength "uniAlpha".
extern const char* const f_BeautyColorTableFilter_frag;
// Pieces of the two shaders above for a pass that folds them together: the prelude (precision,
// "v_texCoord", "ShadeTex0" and "ShadeTex1"), `vec4 blendImage()` with its uniforms ("ShadeTex2"
// among them), `vec4 colorTable(vec4 c, sampler2D table, float alpha)`, and `vec4 storedAsByte(vec4)`,
// the value an 8-bit target keeps of a colour as a later pass samples it (it reads the byte ramp of
// `newByteRamp` on "ShadeTex3").
extern const char* const kTwoInputsPrelude;
extern const char* const kBlendImageFunction;
extern const char* const kColorTableFunction;
extern const char* const kStoredAsByteFunction;

// Frame conversion to RGBA.
extern const char* const kTransformVertexShader;
extern const char* const kYCbCr3PlanarFragmentShader;
extern const char* const kARGBFragmentShader;
extern const char* const kBGRAFragmentShader;
extern const char* const kRGBAOESFragmentShader;
extern const char* const kNV21FragmentShader;
extern const char* const kNV12FragmentShader;
// Packing of RGBA into I420 / row-split semi-planar bytes.
extern const char* const kRGB2I420FragmentShader;
// Two-pass RGB to luma / chroma.
extern const char* const f_ShaderRGB2YUV_Y_frag;
extern const char* const f_ShaderRGB2YUV_UV_frag;

// Face-landmark meshes.
extern const char* const kTransVertexShader;
extern const char* const f_eyes_brightFrag;
extern const char* const f_DetailBufferFilter_frag;
extern const char* const f_teeth_whitenFrag;

}  // namespace FennoBeauty::Shaders
