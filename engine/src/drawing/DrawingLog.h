#pragma once
// Log lines of the drawing code, written through the engine's logging with the tag "Orvane".
#include <string>

namespace ovdraw {
void logInfo(const std::string& text);
void logError(const std::string& text);
}  // namespace ovdraw
