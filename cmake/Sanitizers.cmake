# Applies the sanitizer selected by ZV_SANITIZE to every target of the build.
if(ZV_SANITIZE STREQUAL "asan")
  set(_zv_san_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ZV_SANITIZE STREQUAL "tsan")
  set(_zv_san_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT ZV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZV_SANITIZE must be '', 'asan' or 'tsan', not '${ZV_SANITIZE}'")
endif()

if(_zv_san_flags)
  add_compile_options(${_zv_san_flags})
  add_link_options(${_zv_san_flags})
endif()

# Fuzz builds instrument every library for libFuzzer's coverage feedback.
if(ZV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZV_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
