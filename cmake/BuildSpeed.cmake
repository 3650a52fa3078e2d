# Build-time settings that change how fast the tree builds, never what it builds.

# The linker: lld when the compiler can use it, else the compiler's default. Each of the hundred
# test programs links the large static parts with the sanitizers' run-times, which lld does in a
# fraction of GNU ld's time. (mold 1.10, Debian 12's, runs out of memory on the --exclude-libs
# list of libZorviWhiteboard's link.) ZV_LINKER=default keeps the compiler's own linker.
set(ZV_LINKER "auto" CACHE STRING "Linker: 'auto' (lld when usable, else the default), 'lld' or 'default'")
set_property(CACHE ZV_LINKER PROPERTY STRINGS auto lld default)
set(ZV_LINKER_USED "default")
if(NOT ZV_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  # The compiler driver must know the flag, and the linker must be installed and link a program.
  check_linker_flag(CXX "-fuse-ld=lld" ZV_LINKER_HAS_LLD)
  if(ZV_LINKER_HAS_LLD)
    add_link_options(-fuse-ld=lld)
    set(ZV_LINKER_USED lld)
  elseif(ZV_LINKER STREQUAL "lld")
    message(FATAL_ERROR "ZV_LINKER=lld: the compiler cannot link with it")
  endif()
endif()
message(STATUS "Linker: ${ZV_LINKER_USED}")

# GCC collects its own garbage from a small heap on; the sanitized test files spent a tenth of
# their compile time there. A larger heap before the first collection costs some memory per
# compiler (about 150 MB on the largest file) and changes nothing in the objects made.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
endif()
