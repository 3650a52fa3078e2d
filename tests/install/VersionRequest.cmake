# cmake -DVERSION_FILE=<...ConfigVersion.cmake> -DREQUEST=<version> -DPOINTER_SIZE=<bytes> -P VersionRequest.cmake
# Prints "compatible" or "incompatible": what find_package(<package> <REQUEST>) decides with the
# installed version file.
set(PACKAGE_FIND_VERSION ${REQUEST})
string(REPLACE "." ";" _parts ${REQUEST})
list(GET _parts 0 PACKAGE_FIND_VERSION_MAJOR)
set(CMAKE_SIZEOF_VOID_P ${POINTER_SIZE})
include(${VERSION_FILE})
if(PACKAGE_VERSION_COMPATIBLE AND NOT PACKAGE_VERSION_UNSUITABLE)
  message("compatible")
else()
  message("incompatible")
endif()
