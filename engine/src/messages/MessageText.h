// Text forms of the numbers that messages carry inside strings, and the JSON parse and dump used for
// every message text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvane {

// Fixed notation with six digits after the point: 1280 -> "1280.000000", 0.5 -> "0.500000".
std::string fixedText(float value);
// Points and other float arrays: six significant digits in general notation, one blank between
// values ("1.5 100 0.1 1.23457e+06"). Appends to out.
void appendFloatArray(std::string& out, const std::vector<float>& values);
std::string floatArrayText(const std::vector<float>& values);
std::string sizeArrayText(const std::vector<size_t>& values);

// Compact text with keys in ascending byte order; bytes that are not UTF-8 become U+FFFD instead
// of throwing.
std::string compactText(const nlohmann::json& value);

// Strict readers of numbers carried in strings. Values are separated by whitespace; every value
// must parse completely. Float values must be finite and within +-limit. A list longer than
// maxCount is refused. Nothing is written to out on failure.
bool readFloatArray(const std::string& text, size_t maxCount, float limit, std::vector<float>& out);
bool readSizeArray(const std::string& text, size_t maxCount, size_t maxValue, std::vector<size_t>& out);
// One whole decimal integer, no blanks or sign.
bool readUInt32(const std::string& text, uint32_t& out);

enum class OvParseResult { kOk, kTooLarge, kTooDeep, kNotJson, kTooManyValues };
// Parses one message text without letting an exception out, in time linear in its length. Refused
// before parsing: texts longer than kMaxMessageBytes, nesting deeper than kMaxJsonDepth, a NUL
// byte anywhere (not JSON), and texts whose parsed tree would take more heap than parseBudget of
// their length (too many values).
OvParseResult parseMessageText(const std::string& text, nlohmann::json& out);
// Heap the parsed tree of a text of that many bytes may take.
size_t parseBudget(size_t textBytes);
const char* parseResultText(OvParseResult result);

}  // namespace orvane
