/*
 * Keeps the stamps in an ordered map by stamp id, and every method holds the one mutex for its
 * whole body, so a lookup and the change after it never interleave with another thread's call.
 * Both readers return copies.
 */
#include "pictures/OvStampManager.h"

#include <utility>

OvStampManager::OvStampManager() = default;
OvStampManager::~OvStampManager() = default;

void OvStampManager::addStamp(const std::string& id, OvStamp stamp) {
  std::lock_guard<std::mutex> lock(mutex_);
  // try_emplace leaves an id already present untouched, so a second registration is dropped.
  stamps_.try_emplace(id, std::move(stamp));
}

void OvStampManager::setStampSynced(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stamps_.find(id);
  if (it != stamps_.end()) it->second.synced = true;
}

std::optional<OvStamp> OvStampManager::getStamp(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stamps_.find(id);
  if (it == stamps_.end()) return std::nullopt;
  return it->second;
}

std::optional<OvStamp> OvStampManager::takeUnsynced(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stamps_.find(id);
  if (it == stamps_.end() || it->second.synced) return std::nullopt;
  OvStamp before = it->second;
  it->second.synced = true;
  return before;
}
