# Small helpers shared by every subsystem's CMakeLists.txt.

# Warnings for the project's own code (never for third-party headers).
function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Every test and fuzz binary links zv_test_defaults (tests/support/TestDefaults.cpp): sanitizer
# options and suppressions, and the test environment (headless EGL, no proxy for local servers).
# They are compiled into the binaries, so running a test directly behaves as under ctest.
add_library(zv_test_defaults OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestDefaults.cpp)

# The test programs' own files (checks, fixtures, set-up) are compiled without optimisation: the
# optimiser spent most of their compile time, and they run little code of their own. The code
# under test, in the libraries, keeps the build type's flags.
set(ZV_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation flag of the test programs' own files ('' keeps the build type's)")

# One precompiled header for every test program: GoogleTest and the standard headers most tests
# include, parsed once instead of in each test file. It is made by a target of its own with the
# test programs' flags (position-independent executables), so every test program can reuse it.
option(ZV_TEST_PCH "Precompile GoogleTest and common standard headers for the test programs" ON)
if(ZV_BUILD_TESTS AND ZV_TEST_PCH)
  set(_zv_test_pch_source ${PROJECT_BINARY_DIR}/zv_test_pch.cpp)
  file(CONFIGURE OUTPUT ${_zv_test_pch_source} CONTENT "// Only makes the test programs' precompiled header.\n")
  add_library(zv_test_pch OBJECT ${_zv_test_pch_source})
  set_target_properties(zv_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(zv_test_pch PRIVATE -fPIE ${ZV_TEST_OPTIMIZE})
  zv_warnings(zv_test_pch)
  target_link_libraries(zv_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(zv_test_pch PRIVATE
    <gtest/gtest.h>
    <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <filesystem> <fstream>
    <functional> <future> <map> <memory> <mutex> <optional> <set> <sstream> <string> <thread>
    <vector>)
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
  target_compile_options(${name} PRIVATE ${ZV_TEST_OPTIMIZE})
  if(TARGET zv_test_pch)
    target_precompile_headers(${name} REUSE_FROM zv_test_pch)
  endif()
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
