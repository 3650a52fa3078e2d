// What one participant of a relayed whiteboard sent, as the relay hands it on: a message text, or a
// clear request as the signalling service answers it (the request's types, the sender as operator,
// each identity written as the service's cleared-message entry). Shared by the controller-level and
// the engine-level relays.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "drawing/OvShapeID.h"
#include "foundation/OvEnums.h"
#include "messages/MessageText.h"

namespace relaytest {

struct Sent {
    bool clear = false;
    std::string text;
    OrvaneClearReqType clearType = kOrvaneClearAll;
    OrvaneClearReqType subType = kOrvaneClearAll;
    std::string messageType;
    std::vector<std::string> ids;
    orvane::UserID op;
};

// The service's answer to a clear request of op's. The session sends no clear request without
// identities, so an empty list gives nothing (false).
inline bool clearAnswer(OrvaneClearReqType type, OrvaneClearReqType subType, std::string messageType,
                        const orvane::UserID& op, const std::vector<OvShapeID>& ids, Sent& out) {
    if (ids.empty()) return false;
    out = Sent{};
    out.clear = true;
    out.clearType = type;
    out.subType = subType;
    out.messageType = std::move(messageType);
    out.op = op;
    for (const OvShapeID& id : ids) {
        nlohmann::json entry = {{"channelId", "ch1"},
                                {"messageId", id.id},
                                {"userDTO", {{"appId", id.user.appId}, {"userId", id.user.userId}}}};
        out.ids.push_back(orvane::compactText(entry));
    }
    return true;
}

}  // namespace relaytest
