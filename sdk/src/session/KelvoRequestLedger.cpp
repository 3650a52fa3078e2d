/*
 * Tracks a session's outstanding requests in a vector kept in serial order, plus currentFrom_, the
 * lowest serial whose answers still count. open() hands out a serial, moves the waits the new
 * request ends into the returned Sent and appends the new entry. refuse() takes that Sent to undo
 * the open, settle() removes the entry an answer matches, and endAll() clears the list and lifts
 * currentFrom_ past every serial handed out.
 */
#include "session/KelvoRequestLedger.h"

#include <algorithm>
#include <iterator>

namespace kelvo {

namespace {

// The last serial handed out in the process, by any ledger.
std::atomic<uint64_t> gLastSerial{0};

bool endsEveryWait(SignalRequestKind kind) {
  return kind == SignalRequestKind::kJoin || kind == SignalRequestKind::kLeave;
}

}  // namespace

KelvoRequestLedger::Sent KelvoRequestLedger::open(SignalRequestKind kind, const std::string& channel,
                                                  const std::string& topic) {
  Sent sent;
  // fetch_add returns the value before the increment, so the first serial is 1 and 0 stays free
  // for pushes.
  sent.serial = gLastSerial.fetch_add(1) + 1;
  lastSerial_ = sent.serial;
  sent.currentFromBefore = currentFrom_.load();
  const auto ended = [&](const Entry& entry) {
    return endsEveryWait(kind) || (kind != SignalRequestKind::kRefresh && entry.kind == kind);
  };
  // stable_partition keeps the surviving entries in serial order, which the search for the oldest
  // refresh below relies on.
  const auto split = std::stable_partition(outstanding_.begin(), outstanding_.end(),
                                           [&](const Entry& entry) { return !ended(entry); });
  sent.ended.assign(std::make_move_iterator(split), std::make_move_iterator(outstanding_.end()));
  outstanding_.erase(split, outstanding_.end());
  if (kind == SignalRequestKind::kRefresh) {
    const auto sameType = [&](const Entry& entry) {
      return entry.kind == SignalRequestKind::kRefresh && entry.topic == topic;
    };
    // With four refreshes of one topic outstanding, the loop ends the oldest, leaving three, and
    // the push below brings the count back to four.
    while (static_cast<size_t>(std::count_if(outstanding_.begin(), outstanding_.end(), sameType)) >=
           kKeptRefreshesPerType) {
      const auto oldest = std::find_if(outstanding_.begin(), outstanding_.end(), sameType);
      sent.ended.push_back(std::move(*oldest));
      outstanding_.erase(oldest);
    }
  }
  if (endsEveryWait(kind)) {
    currentFrom_ = sent.serial;
  }
  sent.currentFromAfter = currentFrom_.load();
  outstanding_.push_back({sent.serial, kind, channel, topic});
  return sent;
}

bool KelvoRequestLedger::refuse(Sent sent) {
  const auto found = std::find_if(outstanding_.begin(), outstanding_.end(),
                                  [&](const Entry& entry) { return entry.serial == sent.serial; });
  const bool wasOutstanding = found != outstanding_.end();
  if (wasOutstanding) {
    outstanding_.erase(found);
  }
  // The waits come back unless something inside the refused call (a leave without a request)
  // ended every wait again.
  if (currentFrom_.load() == sent.currentFromAfter) {
    // Ended entries come back after the survivors, so sorting by serial restores the order open()
    // keeps.
    currentFrom_ = sent.currentFromBefore;
    for (Entry& entry : sent.ended) {
      outstanding_.push_back(std::move(entry));
    }
    std::sort(outstanding_.begin(), outstanding_.end(),
              [](const Entry& a, const Entry& b) { return a.serial < b.serial; });
  }
  return wasOutstanding;
}

void KelvoRequestLedger::endAll() {
  outstanding_.clear();
  // lastSerial_ + 1 makes isCurrent() and inCurrentEra() false for every serial this ledger handed
  // out.
  currentFrom_ = lastSerial_.load() + 1;
}

bool KelvoRequestLedger::settle(SignalRequestKind kind, const SignalAnswer& answer) {
  const auto found = std::find_if(outstanding_.begin(), outstanding_.end(), [&](const Entry& entry) {
    return entry.serial == answer.serial && entry.kind == kind && entry.channel == answer.channel;
  });
  if (found == outstanding_.end()) {
    return false;
  }
  outstanding_.erase(found);
  return true;
}

bool KelvoRequestLedger::outstanding(SignalRequestKind kind) const {
  return std::any_of(outstanding_.begin(), outstanding_.end(),
                     [kind](const Entry& entry) { return entry.kind == kind; });
}

}  // namespace kelvo
