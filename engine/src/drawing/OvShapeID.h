#pragma once
// Identity of a shape: its creator and its id string (also the message id of its object messages).
#include <string>

#include "foundation/UserID.h"

struct OvShapeID {
  orvane::UserID user;
  std::string id;
};

bool operator==(const OvShapeID& a, const OvShapeID& b);
bool operator!=(const OvShapeID& a, const OvShapeID& b);
// By user first (the UserID order), then by id as unsigned bytes, a proper prefix first. This is
// the key order of the controller's shape maps.
bool operator<(const OvShapeID& a, const OvShapeID& b);
