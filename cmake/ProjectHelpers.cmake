# Small helpers shared by every subsystem's CMakeLists.txt.

# Warnings for the project's own code (never for third-party headers).
function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Every test and fuzz binary links zv_test_defaults (tests/support/TestDefaults.cpp): sanitizer
# options and suppressions, and the test environment (headless EGL, no proxy for local servers).
# They are compiled into the binaries, so running a test directly behaves as under ctest.
add_library(zv_test_defaults OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestDefaults.cpp)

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
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zv_test_defaults GTest::gtest GTest::gtest_main)
  # An empty label list would shift the property pairs, so labels default to the target name.
  if(NOT ARG_LABELS)
    set(ARG_LABELS ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()
