#pragma once
// Tolerances shared by the math types.
namespace FennoBeauty {
constexpr float kMathEpsilon = 1.1920929e-7f;  // 2^-23: equality tolerance
constexpr float kMathTolerance = 2e-37f;      // length and determinant guard
constexpr float kFloatSmall = 1e-37f;         // added to the sine term of angle computations
constexpr float kAxisEpsilon = 1e-6f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kPiOver2 = 1.5707964f;
}  // namespace FennoBeauty
