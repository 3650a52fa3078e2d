// Classic request records read into ServerRequests. A null record gives nothing.
#pragma once

#include <optional>

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include "ServerRequest.h"

namespace kelvo::fakeserver {

std::optional<ServerRequest> requestOf(const SignalJoinReq* req);
std::optional<ServerRequest> requestOf(RequestKind kind, const SignalBasicReq* req);  // leave, stop
std::optional<ServerRequest> requestOf(const SignalClearReq* req);
std::optional<ServerRequest> requestOf(const SignalSyncReq* req);
// subscribe, unsubscribe, refresh
std::optional<ServerRequest> requestOf(RequestKind kind, const SignalSubscribeReq* req);
std::optional<ServerRequest> requestOf(const SignalEventTrackingReq* req);
std::optional<ServerRequest> requestOf(RequestKind kind, const SignalCmdReq* req);  // send, broadcast

}  // namespace kelvo::fakeserver
