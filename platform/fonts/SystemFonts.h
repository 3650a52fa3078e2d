// Stand-in for the platform's system font directory.
//
// On the device the system fonts live in "/system/fonts/". This machine has no such directory, so
// the directory of Debian's fonts-noto-cjk package is used instead; tests may point the lookup at
// a directory of their own.
#pragma once

#include <string>

namespace zv::platform {

// The device's font directory.
inline constexpr const char* kDeviceFontDir = "/system/fonts/";
// Where Debian's fonts-noto-cjk package installs NotoSansCJK-Regular.ttc.
inline constexpr const char* kDebianNotoFontDir = "/usr/share/fonts/opentype/noto/";

// The directory holding the system font files, ending in '/'. The override when one is set;
// otherwise kDeviceFontDir when that directory exists, else kDebianNotoFontDir when it exists,
// else kDeviceFontDir.
std::string systemFontDir();

// Replaces the directory returned by systemFontDir() (a '/' is appended when missing). An empty
// string removes the override.
void setSystemFontDir(const std::string& dir);

}  // namespace zv::platform
