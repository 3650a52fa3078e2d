/*
 * Keeps one KelvoSequenceSet per message type in a std::map, fed by update() and read by
 * typesWithGap() and find().
 */
#include "session/KelvoSequenceMap.h"

namespace kelvo {

void KelvoSequenceMap::update(const std::string& messageType, int64_t sequence, int32_t source) {
  const bool withheld = source == static_cast<int32_t>(KelvoSequenceSource::kWithheldPush);
  auto found = sets_.find(messageType);
  if (found == sets_.end()) {
    // Once kMaxTypes types exist, a new type is dropped here, while types already known keep
    // updating below.
    if (sets_.size() < kMaxTypes) {
      // A withheld push of a type without a base still marks it: nothing else would refresh it.
      sets_.emplace(messageType, withheld ? KelvoSequenceSet::missingWithoutBase() : KelvoSequenceSet(sequence));
    }
    return;
  }
  if (withheld) {
    found->second.markMissing();
  } else if (source == static_cast<int32_t>(KelvoSequenceSource::kSyncPush)) {
    found->second.add(sequence);
  } else {
    found->second.reset(sequence);
  }
}

std::vector<std::string> KelvoSequenceMap::typesWithGap() const {
  std::vector<std::string> types;
  for (const auto& [type, set] : sets_) {
    // A set made by missingWithoutBase() counts 1 for its span plus 1 for missing, so 2, and is
    // reported rather than skipped.
    if (set.count() < 2 || set.contiguous()) {
      continue;
    }
    types.push_back(type);
  }
  return types;
}

const KelvoSequenceSet* KelvoSequenceMap::find(const std::string& messageType) const {
  auto found = sets_.find(messageType);
  return found == sets_.end() ? nullptr : &found->second;
}

}  // namespace kelvo
