#pragma once
// A stamp the controller knows: where its picture comes from and how its shapes behave.
#include <string>

struct OvStamp {
  std::string url;         // where the picture is downloaded from
  bool synced = false;     // announced to or received from the other participants
  bool resizable = false;  // shapes of this stamp may be stretched over a box
};
