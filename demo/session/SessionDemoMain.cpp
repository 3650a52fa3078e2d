// kelvo_session_demo [output directory]: runs the session demo into the directory (default
// "session-demo-out").
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "SessionDemo.h"
#include "hilog/log_control.h"

int main(int argc, char** argv) {
  setenv("EGL_PLATFORM", "surfaceless", 0);  // Mesa's headless EGL: this host has no display
  // The platform log stays in the platform (the stand-in would echo every line to stderr); the
  // library's own log files are written under logs/.
  ZvHilogSetStderrEcho(0);
  const std::filesystem::path out = argc > 1 ? argv[1] : "session-demo-out";
  try {
    return runSessionDemo(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvo_session_demo: %s\n", e.what());
    return 1;
  }
}
