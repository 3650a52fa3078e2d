// A whiteboard and an annotation made and destroyed through their SDK engine on the real
// whiteboard engine: each session has a real engine, join runs on the session's sequence thread,
// a posted setter answers 0 at once and runs there too, and destroying the SDK engine destroys
// both sessions with their engines.
#include "SdkLogLines.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

template <class Object>
void expectThreadTable(Object& object, SdkLogLines& lines) {
  const std::string id = object.getSessionId();
  ASSERT_NE(object.session()->engine(), nullptr) << id;
  const std::thread::id sequenceThread = object.session()->sequenceThreadId();
  ASSERT_NE(sequenceThread, std::this_thread::get_id());

  EXPECT_EQ(object.join("room"), -1) << id;  // no request can be sent yet
  EXPECT_EQ(lines.threadsOf("KelvoSessionBase::doJoin channelId: room, rejoin: 0 [" + id + "]"),
            std::vector<std::thread::id>{sequenceThread})
      << id;

  EXPECT_EQ(object.setLineWidth(6), 0) << id;
  EXPECT_EQ(object.leave(1), 0) << id;  // waits behind the posted setter
  EXPECT_EQ(lines.threadsOf("KelvoSessionBase::setLineWidth size: 6 [" + id + "]"),
            std::vector<std::thread::id>{sequenceThread})
      << id;
}

TEST(PublicObjectsOnTheRealEngine, MadeAndDestroyedThroughTheSdkEngineWithTheThreadTable) {
  SdkLogLines lines;
  IKelvoEngine* engine = createKelvoEngine();
  ASSERT_NE(engine, nullptr);
  auto* board = static_cast<KelvoWhiteboardImpl*>(engine->createWhiteboard(WBConfig{"wb-real", 1280, 720}));
  auto* notes = static_cast<KelvoAnnotationImpl*>(engine->createAnnotation(AnnoConfig{"an-real", true, 0}));
  ASSERT_NE(board, nullptr);
  ASSERT_NE(notes, nullptr);
  expectThreadTable(*board, lines);
  expectThreadTable(*notes, lines);

  destroyKelvoEngine(&engine);
  EXPECT_EQ(engine, nullptr);
  EXPECT_EQ(lines.count("KelvoSessionBase::dtor [wb-real]"), 1u);
  EXPECT_EQ(lines.count("KelvoSessionBase::dtor [an-real]"), 1u);
}

}  // namespace
}  // namespace kelvo::testing
