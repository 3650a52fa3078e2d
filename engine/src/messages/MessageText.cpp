#include "messages/MessageText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "messages/MessageLimits.h"

namespace orvane {

namespace {

using json = nlohmann::json;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Calls fn(first, last) for every whitespace-separated token; stops when fn returns false.
template <typename Fn>
bool forEachToken(const std::string& text, Fn fn) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && isBlank(*p)) ++p;
        if (p == end) break;
        const char* start = p;
        while (p < end && !isBlank(*p)) ++p;
        if (!fn(start, p)) return false;
    }
    return true;
}

struct TooDeep {};

}  // namespace

std::string fixedText(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(value), std::chars_format::fixed, 6);
    if (res.ec != std::errc()) return std::to_string(value);
    return std::string(buf, res.ptr);
}

void appendFloatArray(std::string& out, const std::vector<float>& values) {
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
    out.reserve(values.size() * 9);
    appendFloatArray(out, values);
    return out;
}

std::string sizeArrayText(const std::vector<size_t>& values) {
    std::string out;
    char buf[24];
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out.push_back(' ');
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
        if (values.size() >= maxCount) return false;
        float v = 0;
        auto res = std::from_chars(first, last, v, std::chars_format::general);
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
    if (text.empty() || res.ec != std::errc() || res.ptr != last) return false;
    out = v;
    return true;
}

OvParseResult parseMessageText(const std::string& text, json& out) {
    if (text.size() > kMaxMessageBytes) return OvParseResult::kTooLarge;
    // The callback sees the depth of every value as it is opened; the parse stops at the first one
    // beyond the limit, so no later step ever walks a deeper tree.
    json::parser_callback_t limitDepth = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        json parsed = json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
        if (parsed.is_discarded()) return OvParseResult::kNotJson;
        out = std::move(parsed);
        return OvParseResult::kOk;
    } catch (const TooDeep&) {
        return OvParseResult::kTooDeep;
    } catch (...) {
        return OvParseResult::kNotJson;
    }
}

const char* parseResultText(OvParseResult result) {
    switch (result) {
        case OvParseResult::kOk: return "ok";
        case OvParseResult::kTooLarge: return "message too large";
        case OvParseResult::kTooDeep: return "nested too deeply";
        case OvParseResult::kNotJson: return "not JSON";
    }
    return "unknown";
}

}  // namespace orvane
