// A host program that drives the platform stand-ins through their test controls while using
// libZorviWhiteboard: both must reach one copy of the stand-ins (libZorviPlatform). Here the
// platform-log capture of the host sees the lines the library writes to the platform log.
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hilog/log_control.h"

namespace {

// Called under the stand-in's lock: only keeps the text.
void capture(void* context, LogType, LogLevel, unsigned int, const char*, const char* text) {
  static_cast<std::vector<std::string>*>(context)->push_back(text);
}

}  // namespace

int main() {
  std::vector<std::string> lines;
  ZvHilogSetCapture(capture, &lines);
  ZvHilogSetStderrEcho(0);
  configKelvoLog(kelvo::kLogInfo, nullptr, 0);
  kelvo::IKelvoEngine* engine = createKelvoEngine();
  destroyKelvoEngine(&engine);
  ZvHilogSetCapture(nullptr, nullptr);  // takes the stand-in's lock: no line arrives after this

  for (const std::string& line : lines) {
    if (line.find("IKelvoEngine GlobalInit sdk version: 1.5.5+886.0") != std::string::npos) {
      return 0;
    }
  }
  std::fprintf(stderr, "the host's platform-log capture saw none of the library's %zu lines\n", lines.size());
  return 1;
}
