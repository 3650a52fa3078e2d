# Build-time settings that change how fast the tree builds, never what it builds.

# The linker: mold, else lld, else the compiler's default. Test programs link the large static
# parts with the sanitizers' run-times; GNU ld spends most of a link on their debug sections.
# ZV_LINKER=default keeps the compiler's own choice.
set(ZV_LINKER "auto" CACHE STRING "Linker: 'auto' (mold, then lld, then the default), 'mold', 'lld' or 'default'")
set_property(CACHE ZV_LINKER PROPERTY STRINGS auto mold lld default)
if(ZV_LINKER STREQUAL "auto")
  set(_zv_linker_candidates mold lld)
elseif(ZV_LINKER STREQUAL "default")
  set(_zv_linker_candidates)
else()
  set(_zv_linker_candidates ${ZV_LINKER})
endif()
set(ZV_LINKER_USED "default")
if(_zv_linker_candidates)
  include(CheckLinkerFlag)
  foreach(_zv_ld ${_zv_linker_candidates})
    # The compiler driver must know the flag and the linker must be installed and link a program.
    check_linker_flag(CXX "-fuse-ld=${_zv_ld}" ZV_LINKER_HAS_${_zv_ld})
    if(ZV_LINKER_HAS_${_zv_ld})
      add_link_options(-fuse-ld=${_zv_ld})
      set(ZV_LINKER_USED ${_zv_ld})
      break()
    endif()
  endforeach()
  if(ZV_LINKER_USED STREQUAL "default" AND NOT ZV_LINKER STREQUAL "auto")
    message(FATAL_ERROR "ZV_LINKER=${ZV_LINKER}: the compiler cannot link with it")
  endif()
endif()
message(STATUS "Linker: ${ZV_LINKER_USED}")

# GCC collects its own garbage from a small heap on; the sanitized test files spent a tenth of
# their compile time there. A larger heap before the first collection costs some memory per
# compiler (about 150 MB on the largest file) and changes nothing in the objects made.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
endif()
