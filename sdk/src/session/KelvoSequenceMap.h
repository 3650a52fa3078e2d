// The sequence numbers a session has received, one bounded set per message type, and the check
// that finds the types with a gap. At most kMaxTypes types are tracked: numbers of any further
// type are dropped, so a server naming ever new types cannot grow the map or the refreshes each
// check sends. Used only on the session's sequence thread.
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
  // A sync push or snapshot list whose numbers were withheld because some of its content was
  // refused: the type misses what it announced (the number itself is not used).
  kWithheldPush = 4,
};

class KelvoSequenceMap {
 public:
  static constexpr std::size_t kMaxTypes = 8;

  // A number of a sync push (source 3) is added to its type's set (or starts one); a withheld part
  // (source 4) marks its type's set as missing numbers, and a type with no set yet gets one that is
  // missing them (its next check refreshes it, which gives it a base); every other source is a
  // base: the type's set becomes exactly {sequence}. A type beyond kMaxTypes is not taken.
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
