// Records whose attribute is a time span of the session, from its join (startMs) to the event
// (endMs), both from the monotonic clock: the join's cost and the session's duration.
#pragma once

#include "StatsEvent.h"

namespace kelvo {

class SessionTimeStatsEvent : public StatsEvent {
public:
    std::string attrJson() const override;

    uint64_t startMs = 0;
    uint64_t endMs = 0;

protected:
    SessionTimeStatsEvent(int32_t event, const char* key, int32_t module, int32_t code, std::string desc);

private:
    const char* key_;
};

// "kelvo_join_result" with {"join_costtime": ms}.
class JoinResultStatsEvent : public SessionTimeStatsEvent {
public:
    JoinResultStatsEvent(int32_t module, int32_t code, std::string desc = "");
};

// "kelvo_leave" with {"session_duraiton": ms} (the key is spelled so on the collecting side).
class LeaveStatsEvent : public SessionTimeStatsEvent {
public:
    LeaveStatsEvent(int32_t module, int32_t code, std::string desc = "");
};

}  // namespace kelvo
