// One statistics record: the event, the sending module, a result code and a description, sent as
// one compact JSON text with sorted keys. Subclasses add an attribute object ("kelvo_attr").
#pragma once

#include "StatsClock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kelvo {

class StatsEvent {
public:
    static constexpr const char* kSdkVersion = "1.5.5+886.0";

    StatsEvent(int32_t event, int32_t module, int32_t code, std::string desc = "");
    virtual ~StatsEvent() = default;

    // The record as sent: "cid", "code", "date", "desc", "event", "formatDate", "kelvo_attr" (the
    // attribute object's text, when there is one), "logCatgory" (with the gray switch "tavrix"),
    // "module", "ver".
    virtual std::string toJsonString(const StatsClock& clock);
    std::string toJsonString() { return toJsonString(StatsClock::System()); }
    // Reads fields from an extra text; the base reads nothing.
    virtual void fromJsonString(const std::string& text) {}
    // The attribute object's compact text, or empty when the record has none.
    virtual std::string attrJson() const { return ""; }

    // end - start, or 0 when the end lies before the start.
    static uint64_t ElapsedMs(uint64_t startMs, uint64_t endMs) { return endMs >= startMs ? endMs - startMs : 0; }

    int32_t event;
    int32_t module;
    int32_t code;
    std::string desc;
    std::string cid;

private:
    nlohmann::json json_;
};

}  // namespace kelvo
