# libZorviWhiteboard: one shared library bundling the static libraries of subsystems 1 to 7.
# Each part joins once its folder exists; the whole archives are linked so nothing is dropped.
set(_zv_whiteboard_parts
  evloop httpc zv_platform_hilog zv_platform_fonts
  zv_foundation zv_resources zv_downloads
  zv_drawing zv_shapes zv_pictures zv_text zv_shape_factory
  zv_board zv_documents zv_canvas zv_undo zv_messages zv_controller zv_ohos zv_input zv_ohos_render zv_engine zv_sdk)
# The SDK facade's log and statistics parts.
list(APPEND _zv_whiteboard_parts kelvo_log kelvo_stats)
set(_zv_present)
foreach(part ${_zv_whiteboard_parts})
  if(TARGET ${part})
    list(APPEND _zv_present ${part})
  endif()
endforeach()

if(_zv_present)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ZorviWhiteboardBundle.cpp "// The library's code comes from its static parts.\n")
  add_library(ZorviWhiteboard SHARED ${CMAKE_CURRENT_BINARY_DIR}/ZorviWhiteboardBundle.cpp)
  set(_zv_archives)
  foreach(part ${_zv_present})
    list(APPEND _zv_archives $<TARGET_FILE:${part}>)
  endforeach()
  # Whole archives first, then the targets themselves for their own dependencies.
  target_link_libraries(ZorviWhiteboard PRIVATE -Wl,--whole-archive ${_zv_archives} -Wl,--no-whole-archive ${_zv_present})
  add_dependencies(ZorviWhiteboard ${_zv_present})
  set_target_properties(ZorviWhiteboard PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  if(ZV_SANITIZE STREQUAL "")
    # Every symbol must resolve inside the library or its declared dependencies.
    target_link_options(ZorviWhiteboard PRIVATE -Wl,--no-undefined)
  endif()
endif()
