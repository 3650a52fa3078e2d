// Texts of the creation records and colours for log lines.
#pragma once

#include <zorviwhiteboard/KelvoTypes.h>

#include <string>

namespace kelvo {

std::string colorToString(float r, float g, float b, float a);  // "{r,g,b,a}"
std::string wbConfigToString(const WBConfig& config);
std::string annoConfigToString(const AnnoConfig& config);  // layoutMode is not printed

}  // namespace kelvo
