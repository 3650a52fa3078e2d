#include "session/KelvoSequenceSet.h"

#include <limits>

namespace kelvo {

namespace {

constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > kSaturated - b ? kSaturated : a + b; }

}  // namespace

KelvoSequenceSet::KelvoSequenceSet(int64_t base) { reset(base); }

KelvoSequenceSet KelvoSequenceSet::missingWithoutBase() {
  KelvoSequenceSet set(0);
  set.hasBase_ = false;
  set.missing_ = true;
  return set;
}

void KelvoSequenceSet::reset(int64_t base) {
  base_ = base;
  high_ = base;
  outOfOrder_.clear();
  overflowed_ = false;
  missing_ = false;
  hasBase_ = true;
}

void KelvoSequenceSet::add(int64_t sequence) {
  if (!hasBase_) {
    base_ = sequence;
    high_ = sequence;
    hasBase_ = true;
    return;
  }
  if (sequence <= high_) {
    return;  // at or below the base, or already seen
  }
  // sequence > high_, so sequence - 1 cannot overflow.
  if (sequence - 1 == high_) {
    high_ = sequence;
    absorb();
    return;
  }
  if (overflowed_) {
    return;  // a refresh is due anyway; keep memory bounded until it comes
  }
  outOfOrder_.insert(sequence);
  if (outOfOrder_.size() > kMaxOutOfOrder) {
    overflowed_ = true;
    outOfOrder_.clear();
  }
}

void KelvoSequenceSet::absorb() {
  while (!outOfOrder_.empty() && *outOfOrder_.begin() - 1 == high_) {
    high_ = *outOfOrder_.begin();
    outOfOrder_.erase(outOfOrder_.begin());
  }
}

uint64_t KelvoSequenceSet::count() const {
  // high_ >= base_, so the unsigned difference is exact.
  const uint64_t span = static_cast<uint64_t>(high_) - static_cast<uint64_t>(base_);
  uint64_t total = saturatingAdd(span, 1);
  total = saturatingAdd(total, outOfOrder_.size());
  if (overflowed_ || missing_) {
    total = saturatingAdd(total, 1);
  }
  return total;
}

}  // namespace kelvo
