/*
 * Builds and parses the text ids that key views, overlays and node trees, using only fixed-prefix
 * and fixed-suffix comparisons against two constant strings.
 */
#include "ohos/OrvaneWbRenderIds.h"

#include <cstdint>

namespace orvane::renderids {

namespace {
const std::string kLabelSuffix = "-kelvo-label";
const std::string kNodePrefix = "orvane-node-";
}  // namespace

const std::string& labelSuffix() { return kLabelSuffix; }
const std::string& nodePrefix() { return kNodePrefix; }

bool isLabelId(const std::string& id) {
    return id.size() > kLabelSuffix.size() &&
           id.compare(id.size() - kLabelSuffix.size(), kLabelSuffix.size(), kLabelSuffix) == 0;
}

// Cuts by length alone: any id longer than the 12-character suffix loses its last 12 characters,
// so "board-kelvo-label" (17) becomes "board".
std::string toRenderId(const std::string& id) {
    if (id.size() <= kLabelSuffix.size()) return id;
    return id.substr(0, id.size() - kLabelSuffix.size());
}

bool isNodeId(const std::string& id) {
    return id.size() > kNodePrefix.size() && id.compare(0, kNodePrefix.size(), kNodePrefix) == 0;
}

std::string toNodeId(const void* handle) {
    return kNodePrefix + std::to_string(static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)));
}

}  // namespace orvane::renderids
