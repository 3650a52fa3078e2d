#pragma once
// The library's logging unit: every message is formatted into one shared buffer and handed to the
// host's callback. Nothing is logged before `Init` (run by the host's first callback installation).
#include <cstdarg>

namespace FennoBeauty {

class Logging {
 public:
  using Callback = void (*)(const char*);
  static constexpr int kInfo = 3;
  static constexpr int kWarning = 4;
  static constexpr int kError = 5;
  static constexpr int kBufferSize = 4096;

  static int Init();
  static bool IsInit();
  static int SetLogCallback(Callback callback);
  static int SetLogLevel(unsigned level);
  static void LogToConsole(const char*) {}
  static void Log(int level, const char* function, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
};

// The part of a path after its last slash or backslash.
const char* FilenameFromPath(const char* path);

}  // namespace FennoBeauty

#define FB_LOG(level, ...) ::FennoBeauty::Logging::Log((level), __func__, __FILE__, __LINE__, __VA_ARGS__)
#define FB_LOGI(...) FB_LOG(::FennoBeauty::Logging::kInfo, __VA_ARGS__)
#define FB_LOGW(...) FB_LOG(::FennoBeauty::Logging::kWarning, __VA_ARGS__)
#define FB_LOGE(...) FB_LOG(::FennoBeauty::Logging::kError, __VA_ARGS__)
