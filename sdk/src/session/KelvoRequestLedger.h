// The requests of one session that wait for their answers, and the serials their tags carry.
// Each request is noted with a new serial before it goes out; its answer is taken only while that
// serial is outstanding with the answer's kind and channel, and taking it settles the request, so a
// late, duplicated or replayed answer (or one nobody asked for) is dropped.
//
// Which waits a request ends when it goes out:
//   - a join or a leave ends the wait for every request sent before it: nothing answered after it
//     may change the session any more (a join's answer after a leave and a new join would mark the
//     session joined with the old participant id);
//   - a stop, a subscribe or an unsubscribe ends the wait for the earlier one of its kind;
//   - a refresh is kept beside the earlier refreshes of its message type (the check asks again
//     while the gap lasts and the service may answer slowly), the oldest going beyond four.
// A leave without a request ends every wait. When the channel refuses a request (nothing was
// sent, no answer follows) it is withdrawn and the waits it ended are back.
//
// Serials are unique in the process: every ledger draws them from one counter, so no two requests
// of the process carry the same serial, not even those of two sessions of the same board id one
// after the other on one channel (a late answer to a destroyed engine's join cannot be taken for
// a new engine's join).
//
// Used on the session's sequence thread; isCurrent() and inCurrentEra() may be read on any thread.
#pragma once

#include "signal/SignalAnswer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class KelvoRequestLedger {
 public:
  static constexpr size_t kKeptRefreshesPerType = 4;

  struct Entry {
    uint64_t serial;
    SignalRequestKind kind;
    std::string channel;
    std::string topic;  // the message type of a refresh; empty otherwise
  };
  // A request just noted: its serial and what it ended, to put back when the channel refuses it.
  struct Sent {
    uint64_t serial = 0;
    std::vector<Entry> ended;
    uint64_t currentFromBefore = 0;
    uint64_t currentFromAfter = 0;
  };

  // Notes a request of kind on channel with a new serial (never 0, never one handed out before in
  // the process) and ends the waits it ends.
  Sent open(SignalRequestKind kind, const std::string& channel, const std::string& topic = "");
  // The channel refused the request: it is forgotten and the waits it ended are back. True when it
  // was still outstanding (no answer came inside the refused call).
  bool refuse(Sent sent);
  // Ends every wait: no answer to a request sent so far is taken any more.
  void endAll();
  // True, and the request settled, when answer names the outstanding request of kind on its
  // channel.
  bool settle(SignalRequestKind kind, const SignalAnswer& answer);
  bool outstanding(SignalRequestKind kind) const;

  // False for the serial of an answer whose wait a later join or leave (or a leave without a
  // request) has ended: the parts that answer still brings (its snapshot's messages) are stale.
  // 0, which no request carries, is a push and always current.
  bool isCurrent(uint64_t serial) const { return serial == 0 || serial >= currentFrom_.load(); }
  // True for a serial of a request this ledger noted that no later join or leave (or a leave
  // without a request) has ended: one of the requests of the session's live join. False for 0 and
  // for a serial beyond the last one this ledger handed out (made up).
  bool inCurrentEra(uint64_t serial) const {
    return serial != 0 && serial >= currentFrom_.load() && serial <= lastSerial_.load();
  }

 private:
  std::vector<Entry> outstanding_;
  std::atomic<uint64_t> lastSerial_{0};
  std::atomic<uint64_t> currentFrom_{0};
};

}  // namespace kelvo
