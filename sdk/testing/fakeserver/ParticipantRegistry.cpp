/*
 * Keeps the participants in one vector in join order and finds them by linear search, either on
 * the four fields that name one joined object (endpoint, channel, tag identity, tag type) or on
 * the pid. add first removes a matching earlier entry, so there is at most one participant per
 * such key. Pids come from a counter that is never reset, so a rejoin gets a fresh pid. References
 * and pointers handed out point into the vector and can be invalidated by the next add or remove.
 */
#include "ParticipantRegistry.h"

#include <algorithm>

namespace kelvo::fakeserver {

// The match ignores the user and the pid, so an entry of another user on the same endpoint and
// object still counts as the same join.
std::vector<Participant>::iterator ParticipantRegistry::position(EndpointId endpoint, const std::string& channel,
                                                                 const TagFields& tag) {
  return std::find_if(participants_.begin(), participants_.end(), [&](const Participant& p) {
    return p.endpoint == endpoint && p.channel == channel && p.identity == tag.identity && p.type == tag.type;
  });
}

const Participant& ParticipantRegistry::add(EndpointId endpoint, const UserRef& user, const std::string& channel,
                                            const TagFields& tag, const std::string& joinTag,
                                            const std::vector<std::string>& types) {
  // Removing before appending moves a rejoined object to the end of the vector, which changes
  // where inChannel reports it.
  remove(endpoint, channel, tag);
  Participant p;
  p.pid = "p";
  p.pid += std::to_string(nextPid_++);
  p.endpoint = endpoint;
  p.channel = channel;
  p.identity = tag.identity;
  p.type = tag.type;
  p.joinTag = joinTag;
  p.types.insert(types.begin(), types.end());
  p.user = user;
  participants_.push_back(std::move(p));
  // back() is the element just pushed; the reference lasts only until the vector next changes.
  return participants_.back();
}

bool ParticipantRegistry::remove(EndpointId endpoint, const std::string& channel, const TagFields& tag) {
  const auto found = position(endpoint, channel, tag);
  if (found == participants_.end()) return false;
  // erase keeps the remaining participants in their order.
  participants_.erase(found);
  return true;
}

Participant* ParticipantRegistry::find(EndpointId endpoint, const std::string& channel, const TagFields& tag) {
  const auto found = position(endpoint, channel, tag);
  return found == participants_.end() ? nullptr : &*found;
}

const Participant* ParticipantRegistry::findPid(const std::string& pid) const {
  const auto found =
      std::find_if(participants_.begin(), participants_.end(), [&](const Participant& p) { return p.pid == pid; });
  return found == participants_.end() ? nullptr : &*found;
}

// Returns copies, so callers may change the registry while iterating the result.
std::vector<Participant> ParticipantRegistry::inChannel(const std::string& channel) const {
  std::vector<Participant> out;
  for (const Participant& p : participants_) {
    if (p.channel == channel) out.push_back(p);
  }
  return out;
}

}  // namespace kelvo::fakeserver
