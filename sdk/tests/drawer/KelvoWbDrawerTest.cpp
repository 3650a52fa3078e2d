// The whiteboard drawer against the recording engine stand-in's input controller: its answers
// without an engine, the view gestures, the eraser gestures and its link to the session's engine.
#include "RecordingEngine.h"
#include "drawer/KelvoWbDrawerImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/DeliveringSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// Before each test, SetUp clears the recording engine's call log and sets both gray values to
// empty strings, so neither calls nor a value set by another test in the same process carry over.
class WbDrawer : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawDuration, "");
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawPointNum, "");
  }

  // Keeps only the argument lists of every recorded call with this name, in recorded order, so
  // that a test can compare all of them with one expected vector.
  static std::vector<std::vector<std::string>> argsOf(const std::string& name) {
    std::vector<std::vector<std::string>> args;
    for (const EngineCall& call : RecordingEngine::instance().callsOf(name)) {
      args.push_back(call.args);
    }
    return args;
  }
};

// Every operation that needs the engine, as the host calls it.
std::vector<std::function<int(KelvoWbDrawer&)>> engineOperations() {
  // These are static because the capture-less lambdas below use them without capturing, and the
  // lambdas run after this function has returned.
  static KelvoTextFormat format{0, 12, {0, 0, 0, 1}};
  static KelvoRect rect{0, 0, 10, 10};
  return {
      [](KelvoWbDrawer& d) { return d.touchBegin(1, 1); },
      [](KelvoWbDrawer& d) { return d.actionClicked(1, 1); },
      [](KelvoWbDrawer& d) { return d.focusPoint(1, 1); },
      [](KelvoWbDrawer& d) { return d.touchMove(1, 1, 1, 1); },
      [](KelvoWbDrawer& d) { return d.pan(1, 1, 1, 1); },
      [](KelvoWbDrawer& d) { return d.scale(2, 1, 1); },
      [](KelvoWbDrawer& d) { return d.touchEnd(1, 1); },
      [](KelvoWbDrawer& d) { return d.touchCancel(); },
      [](KelvoWbDrawer& d) { return d.drawText(&format, "t", &rect); },
      [](KelvoWbDrawer& d) { return d.editText(&format, "t", &rect); },
      [](KelvoWbDrawer& d) {
        KLString text(nullptr);
        return d.selectText(&format, &text, &rect, 1, 1);
      },
      [](KelvoWbDrawer& d) { return d.eraseBegin(1, 1, 5); },
      [](KelvoWbDrawer& d) { return d.eraseMove(1, 1); },
      [](KelvoWbDrawer& d) { return d.eraseEnd(1, 1); },
  };
}

// A drawer built from an empty weak_ptr has no engine to reach. Each of the fourteen operations
// returns -11, both reserved slots return -10, and no call reaches the recording engine.
TEST_F(WbDrawer, UnboundEveryEngineOperationGivesNoEngineAndTheReservedSlotsGiveNotImplemented) {
  KelvoWbDrawerImpl drawer{std::weak_ptr<KelvoEngineSlot>()};
  const std::vector<std::function<int(KelvoWbDrawer&)>> operations = engineOperations();
  // The index goes into the failure message, so a failure names the operation that returned the
  // wrong code.
  for (size_t i = 0; i < operations.size(); ++i) {
    EXPECT_EQ(operations[i](drawer), -11) << "operation " << i;
  }
  EXPECT_EQ(drawer.reserved1(), -10);
  EXPECT_EQ(drawer.reserved2(), -10);
  EXPECT_TRUE(RecordingEngine::instance().calls().empty());
}

// The drawer keeps the session's engine link, not the engine itself. It reaches a re-created
// engine through that link, and once the session is destroyed every operation returns -11.
TEST_F(WbDrawer, OnceTheSessionOrItsEngineIsGoneTheDrawerGivesNoEngine) {
  auto session = std::make_unique<DeliveringSession>("wb-drawer");
  KelvoWbDrawerImpl drawer(session->engineLink());
  EXPECT_EQ(drawer.pan(0, 0, 1, 1), 0);
  // A re-created engine is reached through the same drawer.
  session->createEngine();
  EXPECT_EQ(drawer.pan(0, 0, 1, 1), 0);
  session.reset();
  for (const auto& operation : engineOperations()) {
    EXPECT_EQ(operation(drawer), -11);
  }
}

TEST_F(WbDrawer, WithoutInputControllerTheTouchGesturesGiveMinusOne) {
  // With the controller lookup scripted to -1, the touch and eraser gestures return -1, but pan
  // still returns 0.
  RecordingEngine::instance().scriptResult("getWbExternalController", -1);
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  EXPECT_EQ(drawer.touchBegin(1, 1), -1);
  EXPECT_EQ(drawer.touchEnd(1, 1), -1);
  EXPECT_EQ(drawer.eraseBegin(1, 1, 3), -1);
  // The view can still be moved.
  EXPECT_EQ(drawer.pan(0, 0, 1, 1), 0);
}

// Worked example: the offset (2.7, -3.2) is negated to (-2.7, 3.2) and truncated toward zero,
// giving "-2" and "3". With view gestures disabled, pan and scale return -9, and no second view
// update is recorded.
TEST_F(WbDrawer, PanMovesTheViewByTheNegatedOffsetCutTowardsZero) {
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  EXPECT_EQ(drawer.pan(100, 100, 2.7f, -3.2f), 0);
  EXPECT_EQ(argsOf("updateWhiteboardViewWithOffset"), (std::vector<std::vector<std::string>>{{"-2", "3"}}));
  drawer.enableViewGesture(false);
  EXPECT_EQ(drawer.pan(0, 0, 1, 1), -9);
  EXPECT_EQ(drawer.scale(0, 1, 1), -9);
  EXPECT_EQ(argsOf("updateWhiteboardViewWithOffset").size(), 1u);
}

// The centre (10.9, -4.5) is truncated to "10" and "-4", and the scale argument 0 is passed
// through as "0".
TEST_F(WbDrawer, APinchWithoutASelectedShapeScalesTheViewAboutTheTruncatedCentre) {
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  EXPECT_EQ(drawer.scale(0, 10.9f, -4.5f), 0);
  EXPECT_EQ(argsOf("updateWhiteboardViewWithScale"), (std::vector<std::vector<std::string>>{{"0", "10", "-4"}}));
}

TEST_F(WbDrawer, TouchBeginInShapeEraseModeStartsTheRemovalGroupAndGivesMinusOne) {
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  // The log is cleared after the session is built, so the counts below hold only what touchBegin
  // called.
  RecordingEngine::instance().clear();
  RecordingEngine::instance().scriptResult("input.getDrawType", 10);
  EXPECT_EQ(drawer.touchBegin(3, 4), -1);
  EXPECT_EQ(RecordingEngine::instance().callsOf("input.onShapeActionGroupBegin").size(), 1u);
  EXPECT_EQ(RecordingEngine::instance().callsOf("input.onEraserPosDraw").size(), 1u);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("input.onShapeDrawStart").empty());
}

TEST_F(WbDrawer, AStampCancelCallsNothingButMarksTheGestureCancelled) {
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  RecordingEngine::instance().scriptResult("input.getDrawType", 21);
  drawer.touchBegin(1, 1);
  // The log is cleared after touchBegin, so only the calls made by touchCancel are checked.
  RecordingEngine::instance().clear();
  EXPECT_EQ(drawer.touchCancel(), 0);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("input.onShapeDrawCancel").empty());
  EXPECT_TRUE(RecordingEngine::instance().callsOf("input.onShapeActionGroupCancel").empty());
}

// Produces the float's four bytes in memory order as lowercase hex, high nibble first, two
// characters per byte. This is the form in which the expected setOption.bytes arguments are
// written here.
std::string floatBytes(float value) {
  unsigned char bytes[4];
  std::memcpy(bytes, &value, sizeof(value));
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

TEST_F(WbDrawer, TheSizedEraserRestoresTheHotZoneSizeItFound) {
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  const float found = 7.5f;
  int32_t bits = 0;
  // The bit pattern of 7.5f is scripted as the result of reading option 40. The erase must set
  // option 40 to 30 at begin and restore 7.5 at end, and it calls onShapeClip once for each of the
  // three steps.
  std::memcpy(&bits, &found, sizeof(bits));
  // The log is cleared here, so the only setOption calls recorded come from the erase gesture.
  RecordingEngine::instance().clear();
  RecordingEngine::instance().scriptResult("getOption.40", bits);
  EXPECT_EQ(drawer.eraseBegin(1, 1, 30), 0);
  EXPECT_EQ(drawer.eraseMove(2, 2), 0);
  EXPECT_EQ(drawer.eraseEnd(3, 3), 0);
  EXPECT_EQ(argsOf("setOption.bytes"),
            (std::vector<std::vector<std::string>>{{"40", floatBytes(30)}, {"40", floatBytes(found)}}));
  EXPECT_EQ(RecordingEngine::instance().callsOf("input.onShapeClip").size(), 3u);
}

// A null or empty text returns -3. editText returns -4 when no text shape exists, and selectText
// also returns -4 with draw type 4 scripted.
TEST_F(WbDrawer, EmptyTextIsRefusedAndEditingWithoutATextShapeGivesMinusFour) {
  DeliveringSession session("wb-drawer");
  KelvoWbDrawerImpl drawer(session.engineLink());
  KelvoTextFormat format{0, 12, {0, 0, 0, 1}};
  KelvoRect rect{1, 2, 11, 22};
  EXPECT_EQ(drawer.drawText(&format, nullptr, &rect), -3);
  EXPECT_EQ(drawer.drawText(&format, "", &rect), -3);
  EXPECT_EQ(drawer.drawText(&format, "hi", &rect), 0);
  EXPECT_EQ(drawer.editText(&format, "hi", &rect), -4);
  RecordingEngine::instance().scriptResult("input.getDrawType", 4);
  KLString text(nullptr);
  EXPECT_EQ(drawer.selectText(&format, &text, &rect, 1, 1), -4);
}

TEST_F(WbDrawer, TheFactoryGivesNoDrawerForANullWhiteboardAndDestroyClearsTheHandle) {
  // A null whiteboard yields no drawer. destroyKelvoWbDrawer sets the caller's handle to null, and
  // a null pointer to the handle is accepted without crashing.
  EXPECT_EQ(createKelvoWbDrawer(nullptr), nullptr);
  KelvoWbDrawerHandle* handle = new KelvoWbDrawerImpl(std::weak_ptr<KelvoEngineSlot>());
  destroyKelvoWbDrawer(&handle);
  EXPECT_EQ(handle, nullptr);
  destroyKelvoWbDrawer(nullptr);
}

}  // namespace
}  // namespace kelvo::testing
