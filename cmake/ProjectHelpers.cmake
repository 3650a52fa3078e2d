# Small helpers shared by every subsystem's CMakeLists.txt.

# Warnings for the project's own code (never for third-party headers).
function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Environment every test runs in: headless Mesa EGL, no proxy for the local test servers,
# and the sanitizer settings of this tree.
set(ZV_TEST_ENV
  "EGL_PLATFORM=surfaceless"
  "NO_PROXY=127.0.0.1,localhost"
  "no_proxy=127.0.0.1,localhost"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp"
)
if(ZV_SANITIZE STREQUAL "tsan")
  # llvmpipe's own worker threads are not instrumented and trip ThreadSanitizer inside Mesa;
  # rendering on the calling thread keeps the reports to the project's code.
  list(APPEND ZV_TEST_ENV "LP_NUM_THREADS=0")
endif()

# zv_gtest(<name> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable; each test case becomes its own CTest test so ctest -j spreads them.
# Does nothing when tests are off (e.g. the benchmark build), so folders need no guard of their own.
function(zv_gtest name)
  if(NOT ZV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zv_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # An empty label list would shift the property pairs, so labels default to the target name.
  if(NOT ARG_LABELS)
    set(ARG_LABELS ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ZV_TEST_ENV}" LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()
