// Counts the deliveries running inside a sink and closes it for good. After close() returns no
// delivery is inside any more (except ones up the closing thread's own stack) and every later one
// is turned away at the door.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kelvo {

class KelvoSinkGate {
 public:
  // One delivery's passage: admitted while the gate is open, counted until it is destroyed.
  class Pass {
   public:
    explicit Pass(KelvoSinkGate& gate) : gate_(gate), admitted_(gate.enter()) {}
    ~Pass() {
      if (admitted_) {
        gate_.leave();
      }
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    explicit operator bool() const { return admitted_; }

   private:
    KelvoSinkGate& gate_;
    bool admitted_;
  };

  // Turns every later delivery away and waits until the deliveries running on other threads have
  // left. Deliveries on the calling thread are not waited for (a close from inside a delivery).
  void close();
  bool isOpen();

 private:
  bool enter();
  void leave();

  std::mutex mutex_;
  std::condition_variable drained_;
  bool open_ = true;
  int inside_ = 0;
  std::map<std::thread::id, int> insideByThread_;
};

}  // namespace kelvo
