#pragma once
// The stamps the controller knows, by stamp id. No lock of its own: the controller calls it under
// its own locks.
#include <map>
#include <string>

#include "pictures/OvStamp.h"

class OvStampManager {
 public:
  OvStampManager();
  ~OvStampManager();

  // A stamp id registered once keeps its first entry.
  void addStamp(std::string id, OvStamp stamp);
  void setStampSynced(std::string id);
  // The registered entry or null; valid while the entry exists.
  OvStamp* getStamp(std::string id);

 private:
  std::map<std::string, OvStamp> stamps_;
};
