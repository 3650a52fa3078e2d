/*
 * Fills the over-limit record from the engine's JSON report and writes the same two members back
 * as its attribute. ReadInt32 turns anything but an int32 into an exception, and fromJsonString
 * catches all of them in one place and logs them.
 */
#include "DrawOverLimitStatsEvent.h"

#include "StatsNames.h"
#include "foundation/LogMessage.h"

#include <limits>
#include <stdexcept>

namespace kelvo {

namespace {

void LogException(const std::string& message) {
    if (LogMessage::Loggable(LS_ERROR)) {
        LogMessage(__FILE__, __LINE__, LS_ERROR).stream() << "[SIGNAL] exception " << message;
    }
}

int32_t ReadInt32(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = object.at(key);
    if (value.is_number_integer()) {
        // Unsigned values above INT64_MAX are clamped to INT64_MAX, so they fail the range test
        // below instead of being converted.
        const int64_t number = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX}
                                   ? std::numeric_limits<int64_t>::max()
                                   : value.get<int64_t>();
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
    }
    // Reached for floats, strings, booleans and integers out of range such as 2147483648; a
    // missing key has already thrown out_of_range from at().
    throw std::invalid_argument(std::string(key) + " is not a 32-bit integer: " + value.dump());
}

}  // namespace

DrawOverLimitStatsEvent::DrawOverLimitStatsEvent(int32_t module, int32_t code, std::string desc)
    : StatsEvent(kStatsDrawOverLimit, module, code, std::move(desc)) {}

void DrawOverLimitStatsEvent::fromJsonString(const std::string& text) {
    try {
        const nlohmann::json object = nlohmann::json::parse(text);
        // Members are set in order, so a bad "pointnum" after a good "duration" keeps the new
        // duration and the old pointnum.
        duration = ReadInt32(object, "duration");
        pointnum = ReadInt32(object, "pointnum");
    } catch (const std::exception& e) {
        LogException(e.what());
    }
}

std::string DrawOverLimitStatsEvent::attrJson() const {
    return nlohmann::json{{"duration", duration}, {"pointnum", pointnum}}.dump();
}

}  // namespace kelvo
