/*
 * Defines the drawing code's two log calls, each of which ignores its text.
 */
#include "drawing/DrawingLog.h"

namespace ovdraw {
void logInfo(const std::string& text) { (void)text; }
void logError(const std::string& text) { (void)text; }
}  // namespace ovdraw
