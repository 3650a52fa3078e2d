/*
 * Builds the clear records the controller hands to the engine: object clears carry the given shape
 * identities under a subtype, and resource clears carry the local user's single identity with the
 * resource kind.
 */
#include "messages/OrvaneClearRequest.h"

namespace orvane {

OvClearRequest objectClearRequest(OrvaneClearReqType subType, std::vector<OvShapeID> ids) {
    return OvClearRequest{kOrvaneClearUnknown, subType, "object", "", std::move(ids)};
}

OvClearRequest resourceClearRequest(const UserID& localUser, const std::string& messageId,
                                    const std::string& resourceType) {
    return OvClearRequest{kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", resourceType,
                          {OvShapeID{localUser, messageId}}};
}

}  // namespace orvane
