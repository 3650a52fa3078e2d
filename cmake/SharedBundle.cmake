# zv_shared_bundle(<target> PARTS <static targets...> [LINK_FIRST <libraries...>])
# A shared library made of whole static parts: every object of every part is linked, so nothing
# is dropped, and the parts' own dependencies follow them. LINK_FIRST libraries come before the
# parts on the link line, so what they define is taken from them and never pulled from a static
# library that a part depends on as well. Parts that do not exist (their folder
# has not joined the build) are skipped. Both deliverables and the platform stand-in library are
# made this way; VERSION is the project version and SOVERSION its major number.
function(zv_shared_bundle target)
  cmake_parse_arguments(ARG "" "" "PARTS;LINK_FIRST" ${ARGN})
  set(present)
  set(archives)
  foreach(part ${ARG_PARTS})
    if(TARGET ${part})
      list(APPEND present ${part})
      list(APPEND archives $<TARGET_FILE:${part}>)
    endif()
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}Bundle.cpp)
  file(WRITE ${source} "// The library's code comes from its static parts.\n")
  add_library(${target} SHARED ${source})
  # Whole archives first, then the targets themselves for their own dependencies. The LINK_FIRST
  # libraries are kept as dependencies even where the compiler driver links with --as-needed (GCC
  # on Debian, when not sanitizing): at their place on the line nothing refers to them yet, and
  # the parts' references would otherwise pull private copies from the static libraries after.
  target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${ARG_LINK_FIRST} -Wl,--pop-state
    -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${present})
  add_dependencies(${target} ${present})
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  if(ZV_SANITIZE STREQUAL "")
    # Every symbol must resolve inside the library or its declared dependencies.
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
