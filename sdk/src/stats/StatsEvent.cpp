#include "StatsEvent.h"

#include "StatsNames.h"
#include "foundation/OrvaneConfig.h"

namespace kelvo {

namespace {

// The gray switch "tavrix" marks records as room statistics. Every gray update of a key holding
// "tavrix" is also stored in the engine's configuration, which is read here on every record.
bool RoomStatsTagged() {
    return OrvaneConfig::GetInstance()->GetBoolValue("tavrix", false);
}

}  // namespace

StatsEvent::StatsEvent(int32_t event, int32_t module, int32_t code, std::string desc)
    : event(event), module(module), code(code), desc(std::move(desc)) {}

std::string StatsEvent::toJsonString(const StatsClock& clock) {
    const uint64_t now = clock.NowMs();
    json_ = nlohmann::json::object();
    json_["cid"] = cid;
    json_["code"] = code;
    json_["date"] = now;
    json_["desc"] = desc;
    json_["event"] = StatsEventName(event);
    json_["formatDate"] = clock.LocalDate(now);
    const std::string attr = attrJson();
    if (!attr.empty()) {
        json_["kelvo_attr"] = attr;
    }
    if (RoomStatsTagged()) {
        json_["logCatgory"] = "room_stats";
    }
    json_["module"] = StatsModuleName(module);
    json_["ver"] = kSdkVersion;
    // The channel id and the description come from outside: bytes that are not UTF-8 are written
    // as U+FFFD instead of failing the record on the reporting thread.
    return json_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kelvo
