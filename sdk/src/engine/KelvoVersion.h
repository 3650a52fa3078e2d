/*
 * Holds the SDK's version text as one compile-time constant.
 */
#pragma once

namespace kelvo {
inline constexpr const char* kKelvoSdkVersion = "1.5.5+886.0";
}
