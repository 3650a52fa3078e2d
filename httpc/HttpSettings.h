#pragma once
// Process-wide settings of every HTTP transfer, read when a transfer starts.
#include <cstddef>
#include <string>

namespace httpc {

inline constexpr size_t kDefaultMaxBodySize = size_t{256} * 1024 * 1024;

// A PEM file of CA certificates trusted in addition to the system store; empty for none.
void setExtraCaFile(const std::string& path);
std::string extraCaFile();

// Largest response body accepted; a larger one fails the transfer while it arrives.
void setMaxBodySize(size_t bytes);
size_t maxBodySize();

}  // namespace httpc
