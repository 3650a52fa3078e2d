// Text forms of page ids and of arrays (values separated by single blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// "<fileId>-<page>", e.g. "doc0-3".
std::string toPageID(std::string fileId, unsigned int page);

// Writers put exactly one blank between values. Readers take whitespace-separated values until the
// end or the first value that does not parse, and keep those read before it.
std::string fromFloatArray(const std::vector<float>& values);
std::vector<float> toFloatArray(const std::string& text);
std::string fromSizeTArray(const std::vector<size_t>& values);
std::vector<size_t> toSizeTArray(const std::string& text);
std::string fromStringArray(const std::vector<std::string>& values);
std::vector<std::string> toStringArray(const std::string& text);
// Each byte is one raw character (blank-separated like the others); whitespace bytes are not read
// back.
std::string fromUInt8Array(const std::vector<uint8_t>& values);
std::vector<uint8_t> toUInt8Array(const std::string& text);

}  // namespace orvane
