/*
 * Gives the join-cost and leave records one attribute builder: each subclass passes its event id
 * and attribute key, and attrJson writes the clamped span from startMs to endMs under that key.
 */
#include "SessionTimeStatsEvents.h"

#include "StatsNames.h"

namespace kelvo {

SessionTimeStatsEvent::SessionTimeStatsEvent(int32_t event, const char* key, int32_t module, int32_t code,
                                             std::string desc)
    : StatsEvent(event, module, code, std::move(desc)), key_(key) {}

std::string SessionTimeStatsEvent::attrJson() const {
    // startMs 1000 and endMs 1350 give {"join_costtime":350}; an end before the start gives 0.
    return nlohmann::json{{key_, ElapsedMs(startMs, endMs)}}.dump();
}

JoinResultStatsEvent::JoinResultStatsEvent(int32_t module, int32_t code, std::string desc)
    : SessionTimeStatsEvent(kStatsJoinResult, "join_costtime", module, code, std::move(desc)) {}

LeaveStatsEvent::LeaveStatsEvent(int32_t module, int32_t code, std::string desc)
    : SessionTimeStatsEvent(kStatsLeave, "session_duraiton", module, code, std::move(desc)) {}

}  // namespace kelvo
