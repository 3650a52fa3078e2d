#pragma once
// OpenGL ES 3 headers with the extension enums the library uses (BGRA textures, external OES).
#include <GLES3/gl31.h>
#include <GLES2/gl2ext.h>
