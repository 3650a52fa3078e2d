// A whiteboard host callback that lets a test wait for the next content update, page count, join
// result or leave result the SDK engine reports to its host.
#pragma once

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvo::testing {

class ContentWatchHost final : public IKelvoWhiteboardCallback {
 public:
  // Ready at the first onWhiteboardContentUpdate after this call.
  std::future<int32_t> nextContentUpdate() { return arm(content_); }
  // Ready at the first onPageNumUpdated after this call, with (current, total).
  std::future<std::pair<uint32_t, uint32_t>> nextPageCount() { return arm(pages_); }

  // Ready at the next onJoinResult / onLeaveResult after this call, with its result.
  std::future<int32_t> nextJoin() { return arm(join_); }
  std::future<int32_t> nextLeave() { return arm(leave_); }

  void onJoinResult(int32_t result) override {
    if (auto waiting = take(join_)) waiting->set_value(result);
  }
  void onLeaveResult(int32_t result) override {
    if (auto waiting = take(leave_)) waiting->set_value(result);
  }
  void onWhiteboardContentUpdate(int32_t updated) override {
    if (auto waiting = take(content_)) waiting->set_value(updated);
  }
  void onPageNumUpdated(uint32_t current, uint32_t total) override {
    if (auto waiting = take(pages_)) waiting->set_value({current, total});
  }

 private:
  template <typename T>
  std::future<T> arm(std::optional<std::promise<T>>& slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    slot.emplace();
    return slot->get_future();
  }
  template <typename T>
  std::optional<std::promise<T>> take(std::optional<std::promise<T>>& slot) {
    std::optional<std::promise<T>> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(slot);
    return taken;
  }

  std::mutex mutex_;
  std::optional<std::promise<int32_t>> content_;
  std::optional<std::promise<int32_t>> join_;
  std::optional<std::promise<int32_t>> leave_;
  std::optional<std::promise<std::pair<uint32_t, uint32_t>>> pages_;
};

}  // namespace kelvo::testing
