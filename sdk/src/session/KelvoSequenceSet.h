// The sequence numbers received for one message type, kept in bounded memory: a base (the number
// the last snapshot named), a contiguous high mark (every number from the base up to it has been
// seen) and the numbers above the mark that arrived out of order. At most kMaxOutOfOrder of those
// are kept; one more marks the type as overflowed, which counts as a gap until the next base
// replaces the set (the service's snapshot then supplies what was skipped). A push whose numbers
// were withheld (some of its content was refused) marks the set the same way, since no later
// number need come to show the gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

namespace kelvo {

class KelvoSequenceSet {
 public:
  static constexpr std::size_t kMaxOutOfOrder = 4096;

  // A set holding only base.
  explicit KelvoSequenceSet(int64_t base);
  // A set with no base yet that misses what a withheld push announced: the first pushed number
  // starts it, and it counts as having a gap until a base replaces it.
  static KelvoSequenceSet missingWithoutBase();

  // The set becomes exactly {base}.
  void reset(int64_t base);
  // Adds a pushed number; ignored at or below the base and when already held (a set without a base
  // takes it as where it starts).
  void add(int64_t sequence);
  // Notes that a push announced numbers this set did not take: a gap until the next base.
  void markMissing() { missing_ = true; }

  // True when every number from the base to the largest one held has been seen.
  bool contiguous() const { return !overflowed_ && !missing_ && outOfOrder_.empty(); }
  // How many numbers the set holds, saturated at UINT64_MAX (an overflowed set, or one missing
  // what a push announced, counts as holding at least two, since it has a gap).
  uint64_t count() const;
  int64_t base() const { return base_; }
  int64_t highMark() const { return high_; }
  bool overflowed() const { return overflowed_; }
  bool missing() const { return missing_; }
  std::size_t outOfOrderCount() const { return outOfOrder_.size(); }

 private:
  // Moves the high mark over out-of-order numbers that now follow it.
  void absorb();

  int64_t base_ = 0;
  int64_t high_ = 0;
  std::set<int64_t> outOfOrder_;
  bool overflowed_ = false;
  bool missing_ = false;
  bool hasBase_ = true;
};

}  // namespace kelvo
