/*
 * Holds the logging state in file-scope statics. Init creates the mutex and the shared format
 * buffer once. The setters change the callback and level under that mutex, and Log filters by
 * level, formats into the buffer and hands a copy to the callback. Until the mutex exists, the
 * setters return -1 and Log returns at once.
 */
#include "Logging.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace FennoBeauty {

namespace {
std::mutex* sLogMtx = nullptr;
char* sLogbuffer = nullptr;
Logging::Callback slogCallback = nullptr;
unsigned sLogLevel = 3;
bool sInited = false;
std::once_flag sInitOnce;

// Levels 1 and 3 always pass. Levels 2, 4 and 5 pass when the set level is at most theirs, so with
// the default 3, warnings and errors pass and level 2 does not. Any other level is dropped.
bool levelPasses(int level) {
  if (level == 1 || level == 3) return true;
  if (level == 2 || level == 4 || level == 5) return sLogLevel <= static_cast<unsigned>(level);
  return false;
}
}  // namespace

int Logging::Init() {
  std::call_once(sInitOnce, [] {
    if (!sLogMtx) {
      sLogMtx = new std::mutex;
      sInited = true;
    }
    if (!sLogbuffer) sLogbuffer = new char[kBufferSize];
  });
  return 0;
}

bool Logging::IsInit() { return sInited; }

int Logging::SetLogCallback(Callback callback) {
  if (!sLogMtx) return -1;
  std::lock_guard<std::mutex> lock(*sLogMtx);
  slogCallback = callback;
  return 0;
}

int Logging::SetLogLevel(unsigned level) {
  if (!sLogMtx || level > 5) return -1;
  std::lock_guard<std::mutex> lock(*sLogMtx);
  sLogLevel = level;
  return 0;
}

void Logging::Log(int level, const char*, const char*, int, const char* format, ...) {
  if (!sLogMtx || !format) return;
  std::string text;
  Callback callback = nullptr;
  {
    std::lock_guard<std::mutex> lock(*sLogMtx);
    if (!levelPasses(level)) return;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(sLogbuffer, kBufferSize, format, args);
    va_end(args);
    if (written < 0) return;
    callback = slogCallback;
    if (callback) text.assign(sLogbuffer);
  }
  // The callback runs outside the lock so that it may call back into the library.
  if (callback) callback(text.c_str());
}

const char* FilenameFromPath(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* last = slash > backslash ? slash : backslash;
  return last ? last + 1 : path;
}

}  // namespace FennoBeauty
