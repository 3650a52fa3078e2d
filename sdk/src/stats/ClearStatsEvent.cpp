/*
 * Clear record whose attribute holds its clear sub type and the number of cleared message ids.
 */
#include "ClearStatsEvent.h"

#include "StatsNames.h"

namespace kelvo {

ClearStatsEvent::ClearStatsEvent(int32_t module, int32_t code, std::string desc)
    : StatsEvent(kStatsClear, module, code, std::move(desc)) {}

std::string ClearStatsEvent::attrJson() const {
    return nlohmann::json{{"type", type}, {"count", count}}.dump();
}

}  // namespace kelvo
