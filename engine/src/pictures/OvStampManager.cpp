#include "pictures/OvStampManager.h"

#include <utility>

OvStampManager::OvStampManager() = default;
OvStampManager::~OvStampManager() = default;

void OvStampManager::addStamp(std::string id, OvStamp stamp) {
  stamps_.try_emplace(std::move(id), std::move(stamp));
}

void OvStampManager::setStampSynced(std::string id) {
  auto it = stamps_.find(id);
  if (it != stamps_.end()) it->second.synced = true;
}

OvStamp* OvStampManager::getStamp(std::string id) {
  auto it = stamps_.find(id);
  return it == stamps_.end() ? nullptr : &it->second;
}
