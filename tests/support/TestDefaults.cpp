// Defaults linked into every test and fuzz binary, so they hold whoever starts it (ctest, a shell,
// a debugger): sanitizer options and suppressions, and the environment of the headless GL and
// local-server tests. Variables already set by the caller win.
#include <cstdlib>

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks inside system libraries the project cannot free (Mesa's driver state, LLVM's JIT, fontconfig
// caches). Project code is never suppressed here.
const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libLLVM\n"
         "leak:libglapi\n"
         "leak:libfontconfig\n"
         "leak:libdrm\n";
}

const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

// Mesa synchronises its own threads in ways ThreadSanitizer cannot see, so accesses inside the
// uninstrumented driver look racy; and the driver's internal locks (taken while a GL call compiles a
// shader) form "cycles" with any lock held around that GL call, though the driver never calls back
// into the project while holding them. Project code is never suppressed here.
const char* __tsan_default_suppressions() {
  return "called_from_lib:swrast_dri.so\n"
         "race:swrast_dri.so\n"
         "race:libgallium\n"
         "race:libLLVM\n"
         "race:libEGL_mesa\n"
         "deadlock:swrast_dri.so\n"
         "deadlock:libLLVM\n"
         "deadlock:libgallium\n";
}

}  // extern "C"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("EGL_PLATFORM", "surfaceless", 0);  // Mesa's headless EGL
    setenv("NO_PROXY", "127.0.0.1,localhost", 0);
    setenv("no_proxy", "127.0.0.1,localhost", 0);
    // llvmpipe renders on the calling thread: its worker threads are uninstrumented under
    // ThreadSanitizer, and with two processors (CI's smaller machines, or taskset -c 0,1) they make
    // LeakSanitizer's exit check crash ("Tracer caught signal 11") after a GL test has passed.
    setenv("LP_NUM_THREADS", "0", 0);
  }
};
const TestEnvironment gTestEnvironment;

}  // namespace
