/*
 * Keeps one CallbackRecord behind a mutex and condition variable. note() changes it and wakes
 * every waiter. waitUntil() blocks until a check passes or kHangLimit runs out, and waitForNth()
 * builds on waitUntil to fetch one entry of an int32 list.
 */
#include "HostCallbacks.h"

namespace kelvo::host {

CallbackRecord CallbackLog::record() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return record_;
}

bool CallbackLog::waitUntil(const std::function<bool(const CallbackRecord&)>& check) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate form checks before the first wait and after each wake. At timeout it returns the
  // check's last result, so false means a hang.
  return changed_.wait_for(lock, kHangLimit, [&] { return check(record_); });
}

int32_t CallbackLog::waitForNth(std::vector<int32_t> CallbackRecord::*list, size_t n) const {
  // Stays -100 when the wait times out without the n-th entry; n must be at least 1.
  int32_t result = -100;
  waitUntil([&](const CallbackRecord& r) {
    if ((r.*list).size() < n) {
      return false;
    }
    result = (r.*list)[n - 1];
    return true;
  });
  return result;
}

void CallbackLog::note(const std::function<void(CallbackRecord&)>& change) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    change(record_);
  }
  // Notifying after the lock is released spares woken waiters from blocking straight away on the
  // mutex.
  changed_.notify_all();
}

}  // namespace kelvo::host
