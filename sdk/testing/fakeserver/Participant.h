// A participant: one join of one whiteboard or annotation through one endpoint.
#pragma once

#include <set>
#include <string>

#include "Delivery.h"
#include "MessageIdentity.h"

namespace kelvo::fakeserver {

struct Participant {
  std::string pid;  // "p1", "p2", ... unique in the server
  EndpointId endpoint = 0;
  std::string channel;
  std::string identity;  // the tag's object id
  int type = -1;         // the tag's type: 0 whiteboard, 1 annotation
  std::string joinTag;   // addresses deliveries that answer no request
  std::set<std::string> types;
  UserRef user;
};

}  // namespace kelvo::fakeserver
