// One linear pass over a received text before it is parsed: nesting depth, stray NUL bytes and an
// upper estimate of the memory the parsed tree will take. The parse itself then runs without a
// callback (nlohmann's callback parser walks the parent container whenever a value closes, which
// makes a text of many small values cost the square of their number).
#pragma once

#include <cstddef>
#include <string>

namespace orvane {

enum class OvTextScanResult { kOk, kTooDeep, kTooManyValues, kHasNul };

struct OvTextScan {
    OvTextScanResult result = OvTextScanResult::kOk;
    // Upper estimate of the heap the parsed tree takes (64-bit nlohmann-json layout), in bytes.
    size_t treeBytes = 0;
};

// Depth counts every object and array open at a point (the outermost value is depth 1); text inside
// strings is skipped, escapes included. Stops at the first value deeper than maxDepth or as soon
// as the estimate passes maxTreeBytes. A NUL byte anywhere is refused: the parser would take it
// as the end of the text and ignore the rest.
OvTextScan scanMessageText(const std::string& text, int maxDepth, size_t maxTreeBytes);

}  // namespace orvane
