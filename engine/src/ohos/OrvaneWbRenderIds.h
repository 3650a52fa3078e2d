// The identifiers that tie the host's views to renders: an XComponent id X carries a whiteboard,
// X followed by "-kelvo-label" its overlay, and node-mode ids are "orvane-node-" followed by the
// NodeContent handle's address in decimal.
#pragma once

#include <string>

namespace orvane::renderids {

// The overlay suffix and the node prefix.
const std::string& labelSuffix();
const std::string& nodePrefix();

// True when id is strictly longer than the suffix and ends with it.
bool isLabelId(const std::string& id);
// id without its last suffix-length characters when it is longer than the suffix; otherwise id.
std::string toRenderId(const std::string& id);
// True when id is strictly longer than the prefix and begins with it.
bool isNodeId(const std::string& id);
// The prefix followed by the handle's address as a signed 64-bit decimal number.
std::string toNodeId(const void* handle);

}  // namespace orvane::renderids
