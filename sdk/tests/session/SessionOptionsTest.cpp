// setOption of both session kinds over the bad-input grid, the replay of remembered options to a
// re-created engine, and the checks of command texts and document page counts.
#include "RecordingEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/DeliveringSession.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// The options each kind offers: id, engine option (0 for the input controller's), value size.
struct OptionRow {
  // The option id setOption takes from the caller.
  uint32_t id;
  // The engine option number sent with setOption.bytes. 0 routes the option to
  // input.setAutoSelected instead.
  uint32_t engineOption;
  // The exact value size setOption accepts for this id; any other size is refused with -3.
  uint32_t size;
};

// Whiteboard options 2 to 19. Id 5 is the only input-controller option here, and id 19 is the only
// 20-byte value.
const std::vector<OptionRow> kWhiteboardRows = {
    {2, 6, 1},   {3, 14, 1},  {4, 16, 1},  {5, 0, 1},   {6, 17, 1},  {7, 18, 1},  {8, 22, 1},
    {9, 24, 1},  {10, 29, 1}, {11, 31, 1}, {12, 36, 1}, {13, 37, 1}, {14, 39, 1}, {15, 40, 4},
    {16, 41, 4}, {17, 42, 1}, {18, 43, 4}, {19, 44, 20},
};

// Annotation options 1 to 21, numbered differently from the whiteboard's. For example, annotation
// id 2 and whiteboard id 3 both reach engine option 14.
const std::vector<OptionRow> kAnnotationRows = {
    {1, 10, 1},  {2, 14, 1},  {3, 6, 1},   {4, 16, 1},  {5, 17, 1},  {6, 18, 1},  {7, 22, 1},
    {8, 23, 4},  {9, 24, 1},  {10, 30, 1}, {11, 29, 1}, {12, 31, 1}, {13, 36, 1}, {14, 37, 1},
    {15, 38, 1}, {16, 39, 1}, {17, 40, 4}, {18, 41, 4}, {19, 43, 4}, {20, 45, 1}, {21, 9, 1},
};

// Linear lookup by id; null marks an id the table does not offer.
const OptionRow* rowOf(const std::vector<OptionRow>& rows, uint32_t id) {
  for (const OptionRow& row : rows) {
    if (row.id == id) {
      return &row;
    }
  }
  return nullptr;
}

// Two lowercase hex digits per byte, high nibble first: bytes {0x01,0x2a} give "012a".
std::string hexOf(const uint8_t* bytes, uint32_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint32_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
  return text;
}

class SessionOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawDuration, "");
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawPointNum, "");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }

  // The two kinds are built and initialised with different arguments. Only the whiteboard takes 0
  // in init.
  static std::unique_ptr<KelvoSessionBase> makeSession(bool whiteboard) {
    if (whiteboard) {
      auto session = std::make_unique<KelvoSessionWhiteboard>("wb-options", 0, 0);
      session->init(0, nullptr);
      return session;
    }
    auto session = std::make_unique<KelvoSessionAnnotation>("an-options", false, 0);
    session->init(1, nullptr);
    return session;
  }

  // The bad-input grid over one kind: every id of its table plus unknown ones, a null or real
  // value, and sizes 0, right, right-1, right+1 and 20.
  static void runGrid(bool whiteboard, const std::vector<OptionRow>& rows) {
    // 22 is the first id past the annotation table (21) and past the whiteboard's (19). 0, 255 and
    // the maximum cover the other unknown ends.
    std::vector<uint32_t> ids = {0, 22, 255, std::numeric_limits<uint32_t>::max()};
    for (const OptionRow& row : rows) {
      ids.push_back(row.id);
    }
    // Bytes 1, 2, 3 and so on, so the expected hex is easy to read: a 4-byte value sends
    // "01020304".
    uint8_t value[24];
    for (size_t i = 0; i < sizeof(value); ++i) {
      value[i] = static_cast<uint8_t>(i + 1);
    }
    for (uint32_t id : ids) {
      const OptionRow* row = rowOf(rows, id);
      // Unknown ids use 4 as their right size, so the size sweep still varies for them.
      const uint32_t right = row != nullptr ? row->size : 4;
      for (bool nullValue : {true, false}) {
        // The smallest right size is 1, so right - 1 is at least 0 and never wraps.
        for (uint32_t size : {0u, right, right - 1, right + 1, 20u}) {
          SCOPED_TRACE("id " + std::to_string(id) + (nullValue ? " null" : " value") + " size " +
                       std::to_string(size));
          std::unique_ptr<KelvoSessionBase> session = makeSession(whiteboard);
          RecordingEngine::instance().clear();
          // Both engine paths refuse with -121, so an option that passes every check shows up as
          // -13.
          RecordingEngine::instance().scriptResult("setOption", -121);
          RecordingEngine::instance().scriptResult("input.setAutoSelected", -121);
          const int result = session->setOption(id, nullValue ? nullptr : value, size);
          const std::vector<EngineCall> sent = RecordingEngine::instance().callsOf("setOption.bytes");
          const std::vector<EngineCall> selected = RecordingEngine::instance().callsOf("input.setAutoSelected");
          // The checks come in order: an unknown id gives -9 whatever the value or size, a null
          // value or wrong size gives -3, and otherwise the engine's refusal comes back as -13.
          if (row == nullptr) {
            EXPECT_EQ(result, -9);
          } else if (nullValue || size != row->size) {
            EXPECT_EQ(result, -3);
          } else {
            EXPECT_EQ(result, -13);
          }
          const bool passes = row != nullptr && !nullValue && size == row->size;
          // Options with engine number 0 call input.setAutoSelected with "1" (the first value byte
          // is 1) and send no setOption.bytes.
          if (passes && row->engineOption == 0) {
            ASSERT_EQ(selected.size(), 1u);
            EXPECT_EQ(selected[0].args, (std::vector<std::string>{"1"}));
            EXPECT_TRUE(sent.empty());
          } else if (passes) {
            ASSERT_EQ(sent.size(), 1u);
            // One setOption.bytes call carrying the engine option number and exactly the given
            // bytes as hex.
            EXPECT_EQ(sent[0].args, (std::vector<std::string>{std::to_string(row->engineOption), hexOf(value, size)}));
          } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(selected.empty());
          }
        }
      }
    }
  }
};

TEST_F(SessionOptions, TheWhiteboardTableOverTheBadInputGrid) { runGrid(true, kWhiteboardRows); }

TEST_F(SessionOptions, TheAnnotationTableOverTheBadInputGrid) { runGrid(false, kAnnotationRows); }

// With no engine, every id answers -11, including unknown ones and a null value, so the engine
// check comes before the id and size checks.
TEST_F(SessionOptions, WithoutEngineEveryIdGivesNoEngineBeforeItIsLookedUp) {
  for (bool whiteboard : {true, false}) {
    RecordingEngine::instance().clear();
    RecordingEngine::instance().scriptResult("createOrvaneWbEngine", -1);
    std::unique_ptr<KelvoSessionBase> session = makeSession(whiteboard);
    uint8_t flag = 1;
    for (uint32_t id : {0u, 1u, 2u, 19u, 22u, std::numeric_limits<uint32_t>::max()}) {
      EXPECT_EQ(session->setOption(id, &flag, 1), -11) << id;
      EXPECT_EQ(session->setOption(id, nullptr, 0), -11) << id;
    }
  }
}

// Id 5 is the whiteboard's input-controller option. A 4-byte value is still refused as the wrong
// size (-3) first, and only a right-sized one reaches the missing controller and gets -7.
TEST_F(SessionOptions, AutoSelectWithoutInputControllerGivesMinusSevenAfterTheSizeCheck) {
  RecordingEngine::instance().scriptResult("getWbExternalController", -1);
  std::unique_ptr<KelvoSessionBase> session = makeSession(true);
  uint8_t flag = 1;
  EXPECT_EQ(session->setOption(5, &flag, 4), -3);
  EXPECT_EQ(session->setOption(5, &flag, 1), -7);
}

// Annotation id 8 is the 4-byte option sent as engine option 23. The session records the mode
// before the engine answers, so the refusal leaves scalingBaseMode at 1.
TEST_F(SessionOptions, TheAnnotationKeepsItsScaleBaseModeEvenWhenTheEngineRefusesIt) {
  std::unique_ptr<KelvoSessionBase> session = makeSession(false);
  RecordingEngine::instance().scriptResult("setOption", -121);
  int32_t mode = 1;
  EXPECT_EQ(session->setOption(8, &mode, sizeof(mode)), -13);
  EXPECT_EQ(session->scalingBaseMode(), 1);
  // The zoom operations now take the view-base family.
  RecordingEngine::instance().clear();
  session->setZoomScale(2);
  EXPECT_EQ(RecordingEngine::instance().callsOf("setViewBaseScale").size(), 1u);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("setWhiteboardViewZoomRatio").empty());
}

// Options are set in the order 15, 12, 3 but replayed as 3, 12, 15. Id 3 replays its last value,
// 00. Local mode (26:01) and scaling mode 2, as four bytes "02000000", follow the table options.
TEST_F(SessionOptions, ARecreatedEngineGetsTheRememberedOptionsInIdOrderWithLocalAndScalingMode) {
  std::unique_ptr<KelvoSessionBase> session = makeSession(true);
  float hotZone = 12.5f;
  uint8_t on = 1;
  uint8_t off = 0;
  ASSERT_EQ(session->setOption(15, &hotZone, sizeof(hotZone)), 0);
  ASSERT_EQ(session->setOption(12, &on, 1), 0);
  ASSERT_EQ(session->setOption(3, &on, 1), 0);
  ASSERT_EQ(session->setOption(3, &off, 1), 0);  // the last value counts
  RecordingEngine::instance().scriptResult("setOption", -121);
  // A refused option is not remembered, so engine option 37 is missing from the expected replay.
  ASSERT_EQ(session->setOption(13, &on, 1), -13);  // refused: not replayed
  RecordingEngine::instance().scriptResult("setOption", 0);
  session->setLocalMode(true);
  session->setScalingMode(static_cast<KelvoScalingMode>(2));

  RecordingEngine::instance().clear();
  session->createEngine();
  std::vector<std::string> sent;
  for (const EngineCall& call : RecordingEngine::instance().callsOf("setOption.bytes")) {
    sent.push_back(call.args[0] + ":" + call.args[1]);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"14:00", "36:01",
                                            "40:" + hexOf(reinterpret_cast<uint8_t*>(&hotZone), 4), "26:01",
                                            "8:02000000"}));
}

// Nothing has been set, so the new engine gets no setOption at all.
TEST_F(SessionOptions, ANewEngineOfAFreshSessionGetsNoReplayedOption) {
  std::unique_ptr<KelvoSessionBase> session = makeSession(true);
  RecordingEngine::instance().clear();
  session->createEngine();
  EXPECT_TRUE(RecordingEngine::instance().callsOf("setOption").empty());
}

// Command texts are taken with their lengths; a null text is refused whatever its length.
TEST_F(SessionOptions, CommandTextsAreCheckedAgainstTheirLengths) {
  DeliveringSession session("wb-cmd");
  // Three characters with no terminator. These cases pass only if the given lengths are used
  // instead of a terminating NUL.
  const char unterminated[3] = {'a', 'b', 'c'};
  struct Case {
    const char* to;
    const char* cmd;
    size_t cmdLen;
    const char* data;
    size_t dataLen;
    int result;
  };
  // A null text gives -3 even with length 0. The two cases expecting -1 pass the checks and then
  // meet the missing adaptor, the same -1 that rows 98 and 99 of the operations table give.
  const Case cases[] = {
      {"p", nullptr, 4, "d", 1, -3},   {"p", "c", 1, nullptr, 9, -3},   {nullptr, "c", 1, "d", 1, -3},
      {"p", nullptr, 0, "d", 1, -3}, {"p", "", 0, "", 0, -1}, {"p", unterminated, 3, unterminated, 2, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session.sendCmdData(c.to, c.cmd, c.cmdLen, c.data, c.dataLen), c.result) << c.cmdLen << "/" << c.dataLen;
  }
  EXPECT_EQ(session.broadcastCmdData(nullptr, 1, "d", 1), -3);
  EXPECT_EQ(session.broadcastCmdData("c", 1, nullptr, 2), -3);
  EXPECT_EQ(session.broadcastCmdData(unterminated, 3, unterminated, 3), -1);
}

TEST_F(SessionOptions, ADocumentWithMorePagesThanTheEngineCountsIsRefused) {
  DeliveringSession session("wb-docs");
  // 2^32 pages does not fit the engine's 32-bit count, so the document is refused before any
  // engine call, with size 1.
  const size_t tooMany = static_cast<size_t>(std::numeric_limits<uint32_t>::max()) + 1;
  EXPECT_EQ(session.createDoc(KelvoExtDocParam{"big", tooMany, 10, 10}, false).size, 1);  // ""
  EXPECT_TRUE(RecordingEngine::instance().callsOf("addWhiteboardFile").empty());
  // 2^32 - 1 pages is the largest count accepted, and it is recorded unchanged as the fourth
  // argument of addWhiteboardFile.pages.
  const size_t most = std::numeric_limits<uint32_t>::max();
  EXPECT_GT(session.createDoc(KelvoExtDocParam{"big", most, 10, 10}, false).size, 1);
  const std::vector<EngineCall> added = RecordingEngine::instance().callsOf("addWhiteboardFile.pages");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].args[3], std::to_string(most));
}

}  // namespace
}  // namespace kelvo::testing
