#pragma once
// The stamps the controller knows, by stamp id. It has a lock of its own: the controller registers
// stamps on the work thread while shapes are created and drawn (reading them) on other threads.
// Readers get copies, so no entry is used after the lock is released.
#include <mutex>
#include <optional>
#include <string>
#include <map>

#include "pictures/OvStamp.h"

class OvStampManager {
 public:
  OvStampManager();
  ~OvStampManager();

  // A stamp id registered once keeps its first entry.
  void addStamp(const std::string& id, OvStamp stamp);
  void setStampSynced(const std::string& id);
  // A copy of the registered entry; none for an unknown id.
  std::optional<OvStamp> getStamp(const std::string& id) const;
  // Marks a registered stamp that was not synced yet as synced and gives its entry as it was;
  // none (nothing changed) otherwise. The check and the mark are one step, so a stamp is
  // announced once however many threads ask.
  std::optional<OvStamp> takeUnsynced(const std::string& id);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, OvStamp> stamps_;
};
