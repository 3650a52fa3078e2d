// What crosses the public boundary, through the public headers on the recording engine stand-in:
//   - text that is not UTF-8 (channel ids, object ids, user ids and names, command texts) is
//     refused where it comes in (-3, or no object), never thrown on a session's loop later;
//   - no exception leaves an interface method, on the caller's thread or on a session's loop:
//     an engine that throws gives -1, a whiteboard that cannot be made gives null.
#include "RecordingEngine.h"

#include <zorviwhiteboard/KelvoWbDrawer.h>
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// A channel that keeps the texts of the requests it was given.
class TextChannel : public IKelvoSignalChannel {
 public:
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  void setSink(IKelvoSignalChannelSink*) override {}
  int join(const SignalJoinReq* req) override { return note("join ", req->channel); }
  int leave(const SignalBasicReq* req) override { return note("leave ", req->channel); }
  int clear(const SignalClearReq* req) override { return note("clear ", req->channel); }
  int sync(const SignalSyncReq* req) override { return note("sync ", req->channel); }
  int subscribe(const SignalSubscribeReq* req) override { return note("subscribe ", req->channel); }
  int unsubscribe(const SignalSubscribeReq* req) override { return note("unsubscribe ", req->channel); }
  int refreshSubscription(const SignalSubscribeReq* req) override { return note("refresh ", req->channel); }
  int sendEventTracking(const SignalEventTrackingReq* req) override { return note("stats ", req->log); }
  KLString buildJoinRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  KLString buildSyncRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  int request(const char* api, const char*, const char*) override { return note("request ", api); }
  int stop(const SignalBasicReq* req) override { return note("stop ", req->channel); }
  int sendCmdData(const SignalCmdReq* req) override { return note("cmd ", req->cmd); }
  int broadcastCmdData(const SignalCmdReq* req) override { return note("broadcast ", req->cmd); }

 private:
  int note(const char* kind, const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(kind + std::string(text != nullptr ? text : ""));
    return 0;
  }
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

class ApiBoundary : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    sdk = createKelvoEngine();
    sdk->setSignalChannel(&channel);
    board = sdk->createWhiteboard({"wb", 1280, 720});
    ASSERT_NE(board, nullptr);
  }
  void TearDown() override {
    destroyKelvoEngine(&sdk);
    RecordingEngine::instance().clear();
  }

  TextChannel channel;
  IKelvoEngine* sdk = nullptr;
  IKelvoWhiteboard* board = nullptr;
};

const char* const kNotUtf8[] = {
    "room\xff\xfe",       // bytes that never occur in UTF-8
    "room\xc3",           // a sequence cut short
    "room\xc0\xaf",       // an overlong form
    "room\xed\xa0\x80",   // a surrogate
    "room\xf4\x90\x80\x80",  // above U+10FFFF
};

// Each text is refused at once: nothing goes to the channel (no request, no statistics record)
// and the session is still idle, so a good join works afterwards.
TEST_F(ApiBoundary, AChannelIdThatIsNotUtf8IsRefused) {
  for (const char* channelId : kNotUtf8) {
    SCOPED_TRACE(channelId);
    EXPECT_EQ(board->join(channelId), -3);
    EXPECT_EQ(board->rejoin(channelId), -3);
  }
  EXPECT_TRUE(channel.requests().empty());
  EXPECT_EQ(board->join("r\xc3\xa4um-\xe6\x88\xbf-\xf0\x9f\x98\x80"), 0);  // UTF-8 beyond ASCII is fine
  ASSERT_FALSE(channel.requests().empty());
  EXPECT_EQ(channel.requests()[0], "join r\xc3\xa4um-\xe6\x88\xbf-\xf0\x9f\x98\x80");
}

TEST_F(ApiBoundary, UserTextsAndCommandsThatAreNotUtf8AreRefused) {
  const std::string bad = "user\xff";
  EXPECT_EQ(board->setUserInfo({"app", bad.c_str(), "name"}), -3);
  EXPECT_EQ(board->setUserInfo({bad.c_str(), "user", "name"}), -3);
  EXPECT_EQ(board->setUserInfo({"app", "user", bad.c_str()}), -3);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("setUserName").empty());
  EXPECT_EQ(board->setUserInfo({"app", "user", "N\xc3\xa4me"}), 0);
  EXPECT_EQ(board->sendCmdData(bad.c_str(), "c", 1, "d", 1), -3);
  EXPECT_EQ(board->sendCmdData("p", bad.c_str(), bad.size(), "d", 1), -3);
  EXPECT_EQ(board->broadcastCmdData("c", 1, bad.c_str(), bad.size()), -3);
  // Only the given length is read: the bad byte past it does not count.
  EXPECT_EQ(board->broadcastCmdData(bad.c_str(), 4, "d", 1), 0);
  EXPECT_EQ(channel.requests(), (std::vector<std::string>{"broadcast user"}));
}

// A command or its data holding a NUL within its given length would reach the host's channel cut
// at the NUL (the channel takes NUL-terminated texts): refused, nothing sent.
TEST_F(ApiBoundary, ACommandTextHoldingANulIsRefused) {
  const char withNul[] = {'x', '\0', 'y'};
  EXPECT_EQ(board->broadcastCmdData(withNul, sizeof(withNul), "d", 1), -3);
  EXPECT_EQ(board->broadcastCmdData("c", 1, withNul, sizeof(withNul)), -3);
  EXPECT_EQ(board->sendCmdData("p", withNul, sizeof(withNul), "d", 1), -3);
  EXPECT_EQ(board->sendCmdData("p", "c", 1, withNul, sizeof(withNul)), -3);
  EXPECT_TRUE(channel.requests().empty());
  // A NUL just past the given length is not part of the text.
  EXPECT_EQ(board->broadcastCmdData(withNul, 1, "d", 1), 0);
  EXPECT_EQ(channel.requests(), (std::vector<std::string>{"broadcast x"}));
}

// Every text a host hands in that reaches a whiteboard message (document names and ids, page
// URLs, stamp ids and pictures, image URLs, drawn texts) is checked where it comes in: one that is
// not UTF-8 is refused and the engine is not called, so no participant keeps a text the others
// receive as replacement characters.
TEST_F(ApiBoundary, MessageTextsThatAreNotUtf8AreRefused) {
  const char* bad = "d\xff";
  const char* good[] = {"https://pages/1.png"};
  const char* badUrls[] = {"https://pages/\xc3"};
  KelvoWbDrawerHandle* drawer = createKelvoWbDrawer(board);
  ASSERT_NE(drawer, nullptr);
  const KelvoTextFormat format{0, 16, {0, 0, 0, 1}};
  const KelvoRect rect{0, 0, 100, 40};
  struct Case {
    const char* what;
    std::function<bool()> refused;
  };
  const Case cases[] = {
      {"createDoc(name)", [&] { return board->createDoc(bad).data[0] == '\0'; }},
      {"createDoc(params)", [&] { return board->createDoc(KelvoExtDocParam{bad, 2, 640, 360}, true).data[0] == '\0'; }},
      {"createDoc(id, desc) name", [&] { return board->createDoc("doc1", KelvoDocDesc{1, bad, good, 1, nullptr}, true) == -3; }},
      {"createDoc(id, desc) id", [&] { return board->createDoc(bad, KelvoDocDesc{1, "Plan", good, 1, nullptr}, true) == -3; }},
      {"createDoc(id, desc) url", [&] { return board->createDoc("doc1", KelvoDocDesc{1, "Plan", badUrls, 1, nullptr}, true) == -3; }},
      {"createDoc(id, desc) extra", [&] { return board->createDoc("doc1", KelvoDocDesc{1, "Plan", good, 1, bad}, true) == -3; }},
      {"removeDoc", [&] { return board->removeDoc(bad) == -3; }},
      {"switchDoc", [&] { return board->switchDoc(bad) == -3; }},
      {"copyDocPage source", [&] { return board->copyDocPage(bad, 1, "doc0", 1, false) == -3; }},
      {"copyDocPage target", [&] { return board->copyDocPage("doc0", 1, bad, 1, false) == -3; }},
      {"addStamp id", [&] { return board->addStamp({bad, "https://stamps/s.png", false}) == -3; }},
      {"addStamp picture", [&] { return board->addStamp({"s1", bad, false}) == -3; }},
      {"setStamp", [&] { return board->setStamp(bad) == -3; }},
      {"insertImage url", [&] { return board->insertImage("/p.png", 1, bad) == -3; }},
      {"insertImage url on the page", [&] { return board->insertImage("/p.png", bad) == -3; }},
      {"drawText", [&] { return drawer->drawText(&format, bad, &rect) == -3; }},
      {"editText", [&] { return drawer->editText(&format, bad, &rect) == -3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingEngine::instance().clear();
    EXPECT_TRUE(c.refused());
    for (const EngineCall& call : RecordingEngine::instance().calls()) {
      ADD_FAILURE() << "the engine was called: " << call.name;
    }
  }
  destroyKelvoWbDrawer(&drawer);
}

TEST_F(ApiBoundary, AnObjectIdThatIsNotUtf8MakesNoObject) {
  EXPECT_EQ(sdk->createWhiteboard({"wb\xff", 1280, 720}), nullptr);
  EXPECT_EQ(sdk->createAnnotation({"an\xc3", false, 0}), nullptr);
  EXPECT_EQ(sdk->getWhiteboard("wb\xff"), nullptr);
  EXPECT_NE(sdk->createAnnotation({"an\xc3\xa4", false, 0}), nullptr);
}

// The engine throws inside a call on the host's thread (setUserInfo reaches the engine there): -1.
TEST_F(ApiBoundary, AnExceptionOnTheCallersThreadBecomesMinusOne) {
  RecordingEngine::instance().setHook("setUserName", [] { throw std::runtime_error("engine failure"); });
  EXPECT_EQ(board->setUserInfo({"app", "user", "name"}), -1);
}

// The engine throws inside an operation on the sequence loop (setRoleType): the waiting caller
// gets -1 and the loop goes on working.
TEST_F(ApiBoundary, AnExceptionOnTheSequenceLoopBecomesMinusOne) {
  RecordingEngine::instance().setHook("setOption", [] { throw std::runtime_error("engine failure"); });
  EXPECT_EQ(board->setRoleType(0), -1);
  RecordingEngine::instance().clear();
  EXPECT_EQ(board->setRoleType(0), 0);
  EXPECT_EQ(board->join("room1"), 0);
}

// Making the whiteboard fails inside (its engine's creation throws, as the random device did in a
// process out of descriptors): createWhiteboard gives null instead of an exception, the id is not
// kept, and a later create of it works.
TEST_F(ApiBoundary, AWhiteboardThatCannotBeMadeGivesNull) {
  RecordingEngine::instance().setHook("createOrvaneWbEngine", [] { throw std::runtime_error("no descriptor"); });
  IKelvoWhiteboard* failed = nullptr;
  EXPECT_NO_THROW(failed = sdk->createWhiteboard({"wb2", 1280, 720}));
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(sdk->getWhiteboard("wb2"), nullptr);
  IKelvoAnnotation* failedAnnotation = nullptr;
  EXPECT_NO_THROW(failedAnnotation = sdk->createAnnotation({"an", false, 0}));
  EXPECT_EQ(failedAnnotation, nullptr);
  RecordingEngine::instance().clear();
  IKelvoWhiteboard* made = sdk->createWhiteboard({"wb2", 1280, 720});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(sdk->getWhiteboard("wb2"), made);
}

}  // namespace
}  // namespace kelvo::testing
