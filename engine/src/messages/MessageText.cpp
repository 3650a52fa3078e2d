/*
 * Writes the numbers that messages carry inside strings, reads them back strictly, and parses each
 * received message text within fixed limits. The writers use std::to_chars, so the output never
 * depends on the current locale. The readers split the text on whitespace, convert each token with
 * std::from_chars and fill a local vector, which is moved into out only once every token has
 * passed. parseMessageText checks the length, runs scanMessageText with the budget from
 * parseBudget, and only then runs nlohmann's parser with exceptions turned off.
 */
#include "messages/MessageText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "messages/MessageLimits.h"
#include "messages/MessageTextScan.h"

namespace orvane {

namespace {

using json = nlohmann::json;

// The same six characters std::isspace accepts in the C locale, tested directly so the result
// never depends on the current locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Calls fn(first, last) for every whitespace-separated token; stops when fn returns false.
template <typename Fn>
bool forEachToken(const std::string& text, Fn fn) {
    const char* p = text.data();
    const char* end = p + text.size();
    // Each pass skips a run of blanks and then takes a run of non-blanks. For "  1 2 " fn sees "1"
    // and then "2"; an empty or all-blank text calls fn never and returns true.
    while (p < end) {
        while (p < end && isBlank(*p)) ++p;
        if (p == end) break;
        const char* start = p;
        while (p < end && !isBlank(*p)) ++p;
        if (!fn(start, p)) return false;
    }
    return true;
}

}  // namespace

std::string fixedText(float value) {
    char buf[64];
    // 64 bytes hold any float in fixed form: the largest has 39 digits before the point, plus six
    // after it and a sign. On an error the fallback std::to_string also prints six decimals.
    auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(value), std::chars_format::fixed, 6);
    if (res.ec != std::errc()) return std::to_string(value);
    return std::string(buf, res.ptr);
}

void appendFloatArray(std::string& out, const std::vector<float>& values) {
    // 32 bytes cover the longest six-digit general form of a float, such as "-1.23457e+38" (12
    // characters).
    char buf[32];
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out.push_back(' ');
        // Same digits as a stream with its default precision (printf "%g").
        auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(values[i]), std::chars_format::general, 6);
        out.append(buf, res.ptr);
    }
}

std::string floatArrayText(const std::vector<float>& values) {
    std::string out;
    // A capacity hint of about nine bytes per value; the string still grows past it when values
    // are longer.
    out.reserve(values.size() * 9);
    appendFloatArray(out, values);
    return out;
}

std::string sizeArrayText(const std::vector<size_t>& values) {
    std::string out;
    char buf[24];
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out.push_back(' ');
        // 24 bytes hold the 20 digits of the largest 64-bit size_t.
        auto res = std::to_chars(buf, buf + sizeof(buf), values[i]);
        out.append(buf, res.ptr);
    }
    return out;
}

std::string compactText(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool readFloatArray(const std::string& text, size_t maxCount, float limit, std::vector<float>& out) {
    std::vector<float> values;
    // Every value takes at least two bytes with its separator.
    values.reserve(std::min(maxCount, text.size() / 2 + 1));
    bool ok = forEachToken(text, [&](const char* first, const char* last) {
        // Returning false on the first surplus token ends the scan at once, so an oversized list
        // is refused without converting the rest of it.
        if (values.size() >= maxCount) return false;
        float v = 0;
        auto res = std::from_chars(first, last, v, std::chars_format::general);
        // The res.ptr test refuses trailing bytes such as "1.5x". An overflow such as "1e39" sets
        // ec. "inf" and "nan" do parse, but isfinite refuses them.
        if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v) || std::fabs(v) > limit) return false;
        values.push_back(v);
        return true;
    });
    if (!ok) return false;
    out = std::move(values);
    return true;
}

bool readSizeArray(const std::string& text, size_t maxCount, size_t maxValue, std::vector<size_t>& out) {
    std::vector<size_t> values;
    bool ok = forEachToken(text, [&](const char* first, const char* last) {
        if (values.size() >= maxCount) return false;
        size_t v = 0;
        // from_chars takes no sign for an unsigned type, so "-1" and "+1" are both refused here.
        auto res = std::from_chars(first, last, v);
        if (res.ec != std::errc() || res.ptr != last || v > maxValue) return false;
        values.push_back(v);
        return true;
    });
    if (!ok) return false;
    out = std::move(values);
    return true;
}

bool readUInt32(const std::string& text, uint32_t& out) {
    uint32_t v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto res = std::from_chars(first, last, v);
    // Values above 4294967295 set result_out_of_range. A leading blank or sign leaves res.ptr at
    // the first byte, so " 5" and "+5" fail.
    if (text.empty() || res.ec != std::errc() || res.ptr != last) return false;
    out = v;
    return true;
}

OvParseResult parseMessageText(const std::string& text, json& out) {
    // Checked before the scan, so an oversized text is refused without being read.
    if (text.size() > kMaxMessageBytes) return OvParseResult::kTooLarge;
    // Depth, NUL bytes and the tree's size are settled in one linear pass, so the parse itself needs
    // no callback and never builds a tree deeper or larger than the limits.
    const OvTextScan scan = scanMessageText(text, kMaxJsonDepth, parseBudget(text.size()));
    switch (scan.result) {
        case OvTextScanResult::kOk: break;
        case OvTextScanResult::kTooDeep: return OvParseResult::kTooDeep;
        case OvTextScanResult::kTooManyValues: return OvParseResult::kTooManyValues;
        case OvTextScanResult::kHasNul: return OvParseResult::kNotJson;
    }
    try {
        // With allow_exceptions false, a syntax error returns a discarded value instead of
        // throwing. The catch still keeps any other exception from leaving this function.
        json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded()) return OvParseResult::kNotJson;
        out = std::move(parsed);
        return OvParseResult::kOk;
    } catch (...) {
        return OvParseResult::kNotJson;
    }
}

// A 1000-byte text gets 65536 + 8 * 1000 = 73536 bytes. At the 16 MiB maximum the budget is 65536
// + 134217728 bytes.
size_t parseBudget(size_t textBytes) { return kMinParseBudget + kParseBytesPerTextByte * textBytes; }

const char* parseResultText(OvParseResult result) {
    switch (result) {
        case OvParseResult::kOk: return "ok";
        case OvParseResult::kTooLarge: return "message too large";
        case OvParseResult::kTooDeep: return "nested too deeply";
        case OvParseResult::kNotJson: return "not JSON";
        case OvParseResult::kTooManyValues: return "too many values";
    }
    // Reached only for a value outside the named enumerators.
    return "unknown";
}

}  // namespace orvane
