// Checked accessors of one received JSON object, shared by the message readers. Each returns false
// when the value is absent where required, of the wrong type or outside its limits, and names the
// key (never its content) in the reason.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "messages/MessageLimits.h"
#include "messages/MessageText.h"

namespace orvane {

class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string& why) : object_(object), why_(why) {}

    bool has(const char* key) const { return object_.contains(key); }

    bool fail(const char* key, const char* what) {
        why_ = std::string(what) + " \"" + key + "\"";
        return false;
    }

    bool string(const char* key, std::string& out, size_t maxBytes) {
        const std::string* value = nullptr;
        if (!stringView(key, value, maxBytes)) return false;
        out = *value;
        return true;
    }

    // The string in place (no copy; long point lists are read straight from the parsed value).
    bool stringView(const char* key, const std::string*& out, size_t maxBytes) {
        auto it = object_.find(key);
        if (it == object_.end()) return fail(key, "missing");
        if (!it->is_string()) return fail(key, "not a string:");
        const std::string& value = it->get_ref<const std::string&>();
        if (value.size() > maxBytes) return fail(key, "too long:");
        out = &value;
        return true;
    }

    bool optString(const char* key, std::string& out, size_t maxBytes, bool* present = nullptr) {
        if (present) *present = has(key);
        return !has(key) || string(key, out, maxBytes);
    }

    bool unsignedInt(const char* key, uint64_t maxValue, uint64_t& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return fail(key, "missing");
        if (it->is_number_unsigned()) {
            out = it->get<uint64_t>();
        } else if (it->is_number_integer() && it->get<int64_t>() >= 0) {
            out = static_cast<uint64_t>(it->get<int64_t>());
        } else {
            return fail(key, "not an unsigned integer:");
        }
        if (out > maxValue) return fail(key, "out of range:");
        return true;
    }

    bool signedInt(const char* key, int64_t minValue, int64_t maxValue, int64_t& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return fail(key, "missing");
        if (it->is_number_unsigned()) {
            uint64_t v = it->get<uint64_t>();
            if (v > static_cast<uint64_t>(maxValue)) return fail(key, "out of range:");
            out = static_cast<int64_t>(v);
        } else if (it->is_number_integer()) {
            out = it->get<int64_t>();
        } else {
            return fail(key, "not an integer:");
        }
        if (out < minValue || out > maxValue) return fail(key, "out of range:");
        return true;
    }

    bool boolean(const char* key, bool& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return fail(key, "missing");
        if (!it->is_boolean()) return fail(key, "not a boolean:");
        out = it->get<bool>();
        return true;
    }

    bool number(const char* key, float limit, float& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return fail(key, "missing");
        if (!it->is_number()) return fail(key, "not a number:");
        double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > limit) return fail(key, "out of range:");
        out = static_cast<float>(v);
        return true;
    }

    // A string holding the compact text of an object: parsed again with the same limits.
    bool objectText(const char* key, nlohmann::json& out) {
        std::string text;
        if (!string(key, text, kMaxMessageBytes)) return false;
        nlohmann::json parsed;
        if (parseMessageText(text, parsed) != OvParseResult::kOk || !parsed.is_object()) {
            return fail(key, "unreadable object text:");
        }
        out = std::move(parsed);
        return true;
    }

    // A number carried in a string ("12.500000"): finite, within the coordinate limit.
    bool floatText(const char* key, float& out) {
        std::string text;
        if (!string(key, text, 64)) return false;
        std::vector<float> values;
        if (!readFloatArray(text, 1, kMaxCoordinate, values) || values.size() != 1) {
            return fail(key, "not a number:");
        }
        out = values[0];
        return true;
    }

    bool uintText(const char* key, uint32_t& out) {
        std::string text;
        if (!string(key, text, 16)) return false;
        if (!readUInt32(text, out)) return fail(key, "not a decimal number:");
        return true;
    }

    bool object(const char* key, const nlohmann::json*& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return fail(key, "missing");
        if (!it->is_object()) return fail(key, "not an object:");
        out = &*it;
        return true;
    }

    // A JSON number (not a string), finite, within the coordinate limit.
    bool number(const char* key, float& out) { return number(key, kMaxCoordinate, out); }

private:
    const nlohmann::json& object_;
    std::string& why_;
};

}  // namespace orvane
