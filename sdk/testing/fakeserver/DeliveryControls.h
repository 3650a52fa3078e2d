// What a test has told the fake server to do to requests, results and pushes: refuse a request,
// fail or delay its result, and drop, hold, reorder or duplicate pushes. Not thread-safe: the
// server calls it under its lock.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Delivery.h"
#include "RequestKind.h"

namespace kelvo::fakeserver {

enum class PushAction {
  Drop,       // never delivered
  Hold,       // kept until releaseHeld
  Reorder,    // delivered right after the participant's next push
  Duplicate,  // delivered twice in a row
};

// Selects pushes. With nth > 0 the rule takes the nth push to pid (counted from 1 over every push
// made to that participant) and applies once. With nth == 0 it takes every push whose participant
// is pid (any participant when pid is empty) and whose text contains `containing` (any text when
// empty), until the rules are cleared. The rule is data, not a callback, because the server
// applies it under its lock.
struct PushRule {
  PushAction action = PushAction::Drop;
  std::string pid;
  int nth = 0;
  std::string containing;

  static PushRule nthPush(PushAction action, std::string pid, int nth) {
    return PushRule{action, std::move(pid), nth, ""};
  }
  static PushRule matching(PushAction action, std::string pid, std::string containing) {
    return PushRule{action, std::move(pid), 0, std::move(containing)};
  }
  bool selects(const Delivery& push, int count) const;
};

class DeliveryControls {
 public:
  void refuseNext(RequestKind kind, int code) { refusals_[kind].push_back(code); }
  std::optional<int> takeRefusal(RequestKind kind) { return takeFront(refusals_, kind); }

  void failNext(RequestKind kind, std::string code, std::string reason) {
    failures_[kind].emplace_back(std::move(code), std::move(reason));
  }
  std::optional<std::pair<std::string, std::string>> takeFailure(RequestKind kind) { return takeFront(failures_, kind); }

  void delayNext(RequestKind kind) { ++delays_[kind]; }
  // True (once per delayNext) when this result is to be kept until releaseDelayed.
  bool delayResult(const Delivery& result);
  std::vector<Delivery> releaseDelayed() { return std::exchange(delayed_, {}); }

  void addPushRule(PushRule rule) { rules_.push_back(std::move(rule)); }
  void clearPushRules() { rules_.clear(); }
  // What to queue now for this push: nothing, the push, it twice, or it followed by a push to the
  // same participant that waited to be reordered behind it.
  std::vector<Delivery> routePush(const Delivery& push);
  // The held pushes and any still waiting to be reordered, in the order they were made.
  std::vector<Delivery> releaseHeld();

 private:
  template <typename T>
  static std::optional<T> takeFront(std::map<RequestKind, std::deque<T>>& queues, RequestKind kind) {
    auto& queue = queues[kind];
    if (queue.empty()) return std::nullopt;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
  }
  std::optional<PushAction> actionFor(const Delivery& push, int count);

  std::map<RequestKind, std::deque<int>> refusals_;
  std::map<RequestKind, std::deque<std::pair<std::string, std::string>>> failures_;
  std::map<RequestKind, int> delays_;
  std::vector<Delivery> delayed_;
  std::vector<PushRule> rules_;
  std::map<std::string, int> pushCounts_;
  std::vector<Delivery> held_;
  std::map<std::string, std::vector<Delivery>> reordered_;
};

}  // namespace kelvo::fakeserver
