# Installation, split into two components so a packager can make a library package and its -dev
# package from one build:
#   Runtime      the versioned libraries (libX.so.0.1.0 and the libX.so.0 link) and the platform
#                stand-in library that libZorviWhiteboard needs at run time on this machine;
#   Development  the libX.so links, the public headers under include/<lib>/, the CMake package
#                configurations under <libdir>/cmake/<Package>/ and the pkg-config files.
# Directories are GNU ones (the multiarch library directory when the prefix is /usr). Installed
# files carry no run path: CMake's install run path is empty, and the build-tree one is dropped.
include(CMakePackageConfigHelpers)

# The .pc file of one library, written at install time so that its prefix is the one installed
# to (cmake --install --prefix), and below DESTDIR when staging.
function(zv_install_pkgconfig file)
  cmake_parse_arguments(ZV_PC "" "NAME;DESCRIPTION;LIBRARY;REQUIRES_PRIVATE;LIBS_PRIVATE" "" ${ARGN})
  set(ZV_PC_PREFIX "@ZV_PC_PREFIX@")  # kept for the install step
  set(template ${CMAKE_BINARY_DIR}/pkgconfig/${file}.in)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/PkgConfig.pc.in ${template} @ONLY)
  set(relative ${CMAKE_INSTALL_LIBDIR}/pkgconfig/${file})
  install(CODE "
    set(ZV_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${relative}\")
    message(STATUS \"Installing: \${installed}\")
    configure_file(\"${template}\" \"\${installed}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${installed}\")
  " COMPONENT Development)
endfunction()

# The library's Runtime and Development files, its package configuration and version file.
function(zv_install_library target)
  install(TARGETS ${target} EXPORT ${target}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
  set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  install(EXPORT ${target}Targets NAMESPACE ${target}:: DESTINATION ${config_dir} COMPONENT Development)
  set(ZV_PACKAGE ${target})
  set(build_dir ${CMAKE_BINARY_DIR}/package/${target})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake.in
    ${build_dir}/${target}Config.cmake INSTALL_DESTINATION ${config_dir})
  write_basic_package_version_file(${build_dir}/${target}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${build_dir}/${target}Config.cmake ${build_dir}/${target}ConfigVersion.cmake
    DESTINATION ${config_dir} COMPONENT Development)
endfunction()

if(TARGET ZorviWhiteboard)
  zv_install_library(ZorviWhiteboard)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include/zorviwhiteboard DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT Development FILES_MATCHING PATTERN "*.h")
  zv_install_pkgconfig(zorviwhiteboard.pc NAME ZorviWhiteboard
    DESCRIPTION "Collaborative whiteboard and screen-annotation engine on OpenGL ES"
    LIBRARY ZorviWhiteboard
    REQUIRES_PRIVATE "egl glesv2 freetype2 zlib libpng libjpeg libcurl openssl"
    LIBS_PRIVATE "-lyuv -pthread")
  # Run time only: no headers and no development link.
  install(TARGETS zv_platform_shared LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_SKIP)
endif()

if(TARGET FennoBeauty)
  zv_install_library(FennoBeauty)
  install(FILES ${PROJECT_SOURCE_DIR}/fennobeauty/include/fennobeauty/beauty_face.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fennobeauty COMPONENT Development)
  zv_install_pkgconfig(fennobeauty.pc NAME FennoBeauty
    DESCRIPTION "Face beautification of camera frames on OpenGL ES"
    LIBRARY FennoBeauty
    REQUIRES_PRIVATE "egl glesv2 libpng zlib"
    LIBS_PRIVATE "-lyuv")
endif()

if(ZV_BUILD_TESTS)
  add_subdirectory(tests/install)
endif()
