/*
 * Maps each RequestKind to its name and generic path through one constant table, searched linearly
 * in both directions. Four kinds carry an empty path, which the reverse lookup rejects before
 * searching.
 */
#include "RequestKind.h"

#include <array>

namespace kelvo::fakeserver {

namespace {

struct KindInfo {
  RequestKind kind;
  const char* name;
  const char* path;
};

// The array size must equal the number of rows; a kind without a row falls back to the first row
// in infoOf.
constexpr std::array<KindInfo, 11> kKinds{{
    {RequestKind::Join, "join", "/r/Adaptor/ZorviParticipantAdminI/join"},
    {RequestKind::Leave, "leave", "/r/Adaptor/ZorviParticipantAdminI/leave"},
    {RequestKind::Clear, "clear", "/r/Adaptor/ZorviMessageAdminI/clear"},
    {RequestKind::Sync, "sync", "/r/Adaptor/ZorviMessageAdminI/sync"},
    {RequestKind::Subscribe, "subscribe", "/r/Adaptor/ZorviMessageAdminI/subscribe"},
    {RequestKind::Unsubscribe, "unsubscribe", "/r/Adaptor/ZorviMessageAdminI/unsubscribe"},
    {RequestKind::Refresh, "refreshSubscription", "/r/Adaptor/ZorviMessageAdminI/refreshSubscription"},
    {RequestKind::Stop, "stop", ""},
    {RequestKind::SendCmd, "sendCmdData", ""},
    {RequestKind::BroadcastCmd, "broadcastCmdData", ""},
    {RequestKind::EventTracking, "sendEventTracking", ""},
}};

const KindInfo& infoOf(RequestKind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  // Reached only when a kind has no row or is out of range; the result then reads as Join.
  return kKinds.front();
}

}  // namespace

const char* requestKindName(RequestKind kind) { return infoOf(kind).name; }

const char* requestPath(RequestKind kind) { return infoOf(kind).path; }

std::optional<RequestKind> requestKindOfPath(const std::string& path) {
  // Without this check an empty path would match Stop, the first row with an empty path.
  if (path.empty()) return std::nullopt;
  for (const KindInfo& info : kKinds) {
    if (path == info.path) return info.kind;
  }
  return std::nullopt;
}

}  // namespace kelvo::fakeserver
