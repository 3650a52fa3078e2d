// Small platform utilities: clocks, date strings, thread names, paths, URLs and pixel units.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// Current time as "%FT%T.mmm" followed by "Z" (utc) or the local offset "%z".
std::string getDateTimeString(bool utc);
// Names the calling thread (the kernel keeps 15 bytes); returns prctl's result.
int setCurrentThreadName(const char* name);
// Milliseconds of the monotonic clock.
uint64_t getTickCountMS();
// Deletes the file or directory tree at the path (symbolic links are removed, not followed).
// Failures are not reported; always returns 0.
int removeDir(const char* path);
// False only for web addresses: "http://" or "https://" at the start, in any case.
bool isLocalUrl(const std::string& url);
// The part after the last '/' or '\'; the argument itself when it has neither.
const char* FilenameFromPath(const char* path);
float px2vp(float px, int dpi);
float vp2px(float vp, int dpi);
std::string getDeviceModel();
std::string getFontFilePath(const char* name);
int setFontFilePath(const char* path);

}  // namespace orvane
