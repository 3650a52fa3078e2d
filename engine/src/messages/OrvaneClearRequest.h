// The parts of a clear request that the controller hands to the engine (onSendClearReq); the SDK
// session builds the signalling request from them. Clears are never written as JSON here.
#pragma once

#include <string>
#include <vector>

#include "drawing/OvShapeID.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

namespace orvane {

struct OvClearRequest {
    OrvaneClearReqType type = kOrvaneClearUnknown;
    OrvaneClearReqType subType = kOrvaneClearUnknown;
    std::string messageType;  // "object" or "resource"
    std::string id;           // resource kind for resource clears, empty for shapes
    std::vector<OvShapeID> ids;
};

// Shapes cleared by id: type 3, the class of users in subType, every cleared identity listed.
OvClearRequest objectClearRequest(OrvaneClearReqType subType, std::vector<OvShapeID> ids);
// One resource of the local participant: type 3, subType 3, the kind and the one identity.
OvClearRequest resourceClearRequest(const UserID& localUser, const std::string& messageId,
                                    const std::string& resourceType);

}  // namespace orvane
