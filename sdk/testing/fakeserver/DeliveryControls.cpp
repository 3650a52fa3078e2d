/*
 * Applies a test's delivery controls. delayResult holds back results answering a kind that still
 * has pending delays. routePush counts every push per participant, takes the first rule that
 * selects it, and turns the push into the deliveries to queue now.
 */
#include "DeliveryControls.h"

namespace kelvo::fakeserver {

bool DeliveryControls::delayResult(const Delivery& result) {
  if (!result.answers) return false;
  int& pending = delays_[*result.answers];
  // Results that answer no request, and kinds never passed to delayNext, go through; operator[]
  // adds a zero entry for a new kind.
  if (pending == 0) return false;
  --pending;
  delayed_.push_back(result);
  return true;
}

bool PushRule::selects(const Delivery& push, int count) const {
  // An nth rule ignores containing and needs an exact pid match.
  if (nth > 0) return pid == push.pid && nth == count;
  if (!pid.empty() && pid != push.pid) return false;
  return containing.empty() || (push.text && push.text->find(containing) != std::string::npos);
}

std::optional<PushAction> DeliveryControls::actionFor(const Delivery& push, int count) {
  for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
    if (!rule->selects(push, count)) continue;
    const PushAction action = rule->action;
    // nth rules apply once. Returning straight after erase means the invalidated iterator is never
    // used.
    if (rule->nth > 0) rules_.erase(rule);
    return action;
  }
  return std::nullopt;
}

std::vector<Delivery> DeliveryControls::routePush(const Delivery& push) {
  // Counted before any rule is applied, so dropped and held pushes still advance the count: after
  // the 2nd push is dropped, the next push to that participant is count 3.
  const int count = ++pushCounts_[push.pid];
  const std::optional<PushAction> action = actionFor(push, count);
  std::vector<Delivery> out;
  if (action == PushAction::Hold) held_.push_back(push);
  if (action == PushAction::Drop || action == PushAction::Hold) return out;
  if (action == PushAction::Reorder) {
    reordered_[push.pid].push_back(push);
    return out;
  }
  out.push_back(push);
  if (action == PushAction::Duplicate) out.push_back(push);
  // Pushes waiting to be reordered go right after this delivered push, and after its copy when it
  // is duplicated.
  auto waiting = reordered_.find(push.pid);
  if (waiting != reordered_.end()) {
    out.insert(out.end(), waiting->second.begin(), waiting->second.end());
    reordered_.erase(waiting);
  }
  return out;
}

std::vector<Delivery> DeliveryControls::releaseHeld() {
  std::vector<Delivery> out = std::exchange(held_, {});
  // Reordered pushes follow all held ones, grouped by pid in the map's key order.
  for (auto& [pid, waiting] : reordered_) out.insert(out.end(), waiting.begin(), waiting.end());
  reordered_.clear();
  return out;
}

}  // namespace kelvo::fakeserver
