/*
 * Builds log texts with ostringstream. A null id prints as an empty string, because streaming a
 * null char pointer is undefined behaviour.
 */
#include "codes/KelvoPrinters.h"

#include <sstream>

namespace kelvo {

namespace {
const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

// Floats use the stream's default format of six significant digits, so (1, 0.5, 1/3, 1) prints as
// "{1,0.5,0.333333,1}".
std::string colorToString(float r, float g, float b, float a) {
  std::ostringstream out;
  out << "{" << r << "," << g << "," << b << "," << a << "}";
  return out.str();
}

std::string wbConfigToString(const WBConfig& config) {
  std::ostringstream out;
  out << "{ whiteboardId: " << textOrEmpty(config.whiteboardId) << ", width: " << config.width
      << ", height: " << config.height << " }";
  return out.str();
}

std::string annoConfigToString(const AnnoConfig& config) {
  std::ostringstream out;
  out << "{ annotationId: " << textOrEmpty(config.annotationId)
      << ", recvMode: " << (config.recvMode ? "true" : "false") << " }";
  return out.str();
}

}  // namespace kelvo
