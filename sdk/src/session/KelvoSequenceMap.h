// The sequence numbers a session has received, one bounded set per message type, and the check
// that finds the types with a gap. Used only on the session's sequence thread.
#pragma once

#include "session/KelvoSequenceSet.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvo {

// Where a sequence number came from.
enum class KelvoSequenceSource : int32_t {
  kJoinSnapshot = 0,
  kSubscribeSnapshot = 1,
  kRefreshSnapshot = 2,
  kSyncPush = 3,
};

class KelvoSequenceMap {
 public:
  // A number of a sync push (source 3) is added to its type's set (or starts one); every other
  // source is a base: the type's set becomes exactly {sequence}.
  void update(const std::string& messageType, int64_t sequence, int32_t source);
  // The types to refresh, in key order: every set that is not contiguous. Sets holding fewer
  // than two numbers are skipped and the check goes on with the next type.
  std::vector<std::string> typesWithGap() const;

  std::size_t typeCount() const { return sets_.size(); }
  // The set of a type, or null.
  const KelvoSequenceSet* find(const std::string& messageType) const;

 private:
  std::map<std::string, KelvoSequenceSet> sets_;
};

}  // namespace kelvo
