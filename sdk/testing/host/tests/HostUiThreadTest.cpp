// The host's UI thread in both modes: tasks handed over from other threads run on the UI thread,
// in order, and a task that hands over more (calling back in) runs it at once instead of waiting
// on itself.
#include "HostUiThread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace kelvo::host {
namespace {

TEST(HostUiThread, OwnThreadRunsCalledTasksThereInOrderAndNestedCallsAtOnce) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  {
    HostUiThread ui(HostUiThread::Mode::OwnThread);
    EXPECT_FALSE(ui.onUiThread());
    ui.call([&] {
      order.push_back(1);
      ranOn.push_back(std::this_thread::get_id());
      ui.call([&] {  // from the UI thread itself: runs before call returns, no queueing
        order.push_back(2);
        ranOn.push_back(std::this_thread::get_id());
      });
      order.push_back(3);
    });
    ui.call([&] {
      order.push_back(4);
      ranOn.push_back(std::this_thread::get_id());
      EXPECT_TRUE(ui.onUiThread());
    });
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(ranOn.size(), 3u);
  EXPECT_NE(ranOn[0], std::this_thread::get_id());
  EXPECT_EQ(ranOn[1], ranOn[0]);
  EXPECT_EQ(ranOn[2], ranOn[0]);
}

TEST(HostUiThread, CallingThreadRunsAnotherThreadsCallWhenItRunsItsQueue) {
  HostUiThread ui;
  EXPECT_TRUE(ui.onUiThread());
  std::thread::id ranOn;
  std::promise<void> returned;
  std::thread worker([&] {
    ui.call([&] { ranOn = std::this_thread::get_id(); });
    returned.set_value();
  });
  ASSERT_TRUE(ui.waitAndRun());  // blocks until the worker's task is queued, then runs it here
  returned.get_future().wait();
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(ui.runPending(), 0);
}

}  // namespace
}  // namespace kelvo::host
