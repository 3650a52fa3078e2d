// The session's base sink: reports pass to a delegate when one is set, else nowhere; window
// creation, destruction and cleared reports never pass.
#include "session/KelvoForwardingSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// Records each report that reaches it as a short text, so a test can compare which calls the sink
// passed on and in what order.
class NotingDelegate : public KelvoForwardingSink {
 public:
  void onPageNumUpdated(uint32_t current, uint32_t total) override {
    notes.push_back("page " + std::to_string(current) + "/" + std::to_string(total));
  }
  void onErrorReport(int type, const std::string& message, int code, const std::string& extra) override {
    notes.push_back("error " + std::to_string(type) + " " + message + " " + std::to_string(code) + " " + extra);
  }
  void onVisionLockStop() override { notes.push_back("vision lock stop"); }
  void onWndCreated(void*, void*) override { notes.push_back("window created"); }
  void onWndDestroyed(void*, void*) override { notes.push_back("window destroyed"); }
  // The window and clear overrides record as well, so their absence from the notes shows that the
  // sink held those reports back rather than that the delegate ignored them.
  void onWhiteboardCleared(int, OrvaneClearReqType) override { notes.push_back("cleared"); }

  std::vector<std::string> notes;
};

// Sends each of the six report kinds once, in a fixed order, through the engine sink interface.
void reportAll(IOrvaneWbEngineSink& sink) {
  sink.onPageNumUpdated(2, 7);
  sink.onErrorReport(3, "draw", -5, "x");
  sink.onVisionLockStop();
  int window = 0;
  sink.onWndCreated(&window, &window);
  sink.onWndDestroyed(&window, &window);
  sink.onWhiteboardCleared(0, static_cast<OrvaneClearReqType>(1));
}

TEST(ForwardingSink, ReportsReachTheDelegateExceptWindowsAndClears) {
  KelvoForwardingSink sink;
  NotingDelegate delegate;
  sink.setDelegateSink(&delegate);
  reportAll(sink);
  // Only the first three of the six reports arrive, in the order sent: for example, (3, "draw",
  // -5, "x") becomes "error 3 draw -5 x".
  EXPECT_EQ(delegate.notes, (std::vector<std::string>{"page 2/7", "error 3 draw -5 x", "vision lock stop"}));
}

TEST(ForwardingSink, WithoutADelegateReportsGoNowhere) {
  KelvoForwardingSink sink;
  NotingDelegate delegate;
  sink.setDelegateSink(&delegate);
  // Setting a delegate and then null checks that clearing detaches it, not only that a new sink
  // starts without one.
  sink.setDelegateSink(nullptr);
  reportAll(sink);
  EXPECT_TRUE(delegate.notes.empty());
}

}  // namespace
}  // namespace kelvo
