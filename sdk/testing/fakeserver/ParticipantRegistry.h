// The participants of every channel. Not thread-safe: the server calls it under its lock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Participant.h"
#include "ServerRequest.h"

namespace kelvo::fakeserver {

class ParticipantRegistry {
 public:
  // A new participant with the next pid. An earlier join of the same object (endpoint, channel,
  // tag identity and type) is replaced.
  const Participant& add(EndpointId endpoint, const UserRef& user, const std::string& channel, const TagFields& tag,
                         const std::string& joinTag, const std::vector<std::string>& types);
  bool remove(EndpointId endpoint, const std::string& channel, const TagFields& tag);
  Participant* find(EndpointId endpoint, const std::string& channel, const TagFields& tag);
  const Participant* findPid(const std::string& pid) const;
  std::vector<Participant> inChannel(const std::string& channel) const;
  const std::vector<Participant>& all() const { return participants_; }

 private:
  std::vector<Participant>::iterator position(EndpointId endpoint, const std::string& channel, const TagFields& tag);

  std::vector<Participant> participants_;
  int nextPid_ = 1;
};

}  // namespace kelvo::fakeserver
