# libZorviWhiteboard: one shared library bundling the static libraries of subsystems 1 to 7.
# The platform stand-ins are not part of it: it links their shared library (platform/), as it
# links the platform's libraries on a device.
set(_zv_whiteboard_parts
  evloop httpc
  zv_foundation zv_resources zv_downloads
  zv_drawing zv_shapes zv_pictures zv_text zv_shape_factory
  zv_board zv_documents zv_canvas zv_undo zv_messages zv_controller zv_ohos zv_input zv_ohos_render zv_engine zv_sdk)
# The SDK facade's log and statistics parts.
list(APPEND _zv_whiteboard_parts kelvo_log kelvo_stats)

if(TARGET zv_sdk)
  # The stand-in library by its file: as a target it would join the package's exported link
  # interface, though it is a run-time dependency only.
  zv_shared_bundle(ZorviWhiteboard PARTS ${_zv_whiteboard_parts} LINK_FIRST $<TARGET_FILE:zv_platform_shared>)
  add_dependencies(ZorviWhiteboard zv_platform_shared)
  # Hosts see only the SDK surface listed in the version script; the engine's own factories and
  # every other symbol stay inside.
  set(_zv_whiteboard_map ${PROJECT_SOURCE_DIR}/sdk/ZorviWhiteboard.map)
  set_target_properties(ZorviWhiteboard PROPERTIES LINK_DEPENDS ${_zv_whiteboard_map})
  target_link_options(ZorviWhiteboard PRIVATE -Wl,--version-script=${_zv_whiteboard_map})
  # The parts below the facade export nothing whatever the script says; the facade's own part
  # defines every exported symbol.
  set(_zv_hidden_archives)
  foreach(part ${_zv_whiteboard_parts})
    if(TARGET ${part} AND NOT part STREQUAL "zv_sdk")
      list(APPEND _zv_hidden_archives $<TARGET_FILE_NAME:${part}>)
    endif()
  endforeach()
  string(JOIN ":" _zv_hidden_archives ${_zv_hidden_archives})
  target_link_options(ZorviWhiteboard PRIVATE -Wl,--exclude-libs,${_zv_hidden_archives})
  target_include_directories(ZorviWhiteboard INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/sdk/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endif()
