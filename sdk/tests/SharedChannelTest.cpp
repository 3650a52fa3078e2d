// One SDK engine with a whiteboard and an annotation on the same channel: pushes are routed by
// channel alone, so the object that joins second writes one warning line naming the first.
#include "RecordingEngine.h"
#include "SdkLogLines.h"
#include "signal/RecordingSignalChannel.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <string>

namespace kelvo::testing {
namespace {

// This text is common to the warning in both orders, so counting it checks that exactly one
// warning was written.
constexpr const char* kWarning = "is already joined by the";

// Each order runs with a fresh engine and channel. The warning must name the kind and the id of
// the object that joined first.
TEST(SharedChannel, TheSecondObjectToJoinAChannelWritesOneWarning) {
  struct Row {
    bool annotationFirst;
    std::string warning;
  };
  const Row rows[] = {
      {false, "KelvoSessionBase::doJoin channel room is already joined by the whiteboard wb-shared of this SDK engine"},
      {true, "KelvoSessionBase::doJoin channel room is already joined by the annotation an-shared of this SDK engine"},
  };
  for (const Row& row : rows) {
    RecordingEngine::instance().clear();
    SdkLogLines lines(LS_WARNING);
    IKelvoEngine* engine = createKelvoEngine();
    ASSERT_NE(engine, nullptr);
    RecordingSignalChannel channel;
    engine->setSignalChannel(&channel);
    IKelvoWhiteboard* board = engine->createWhiteboard(WBConfig{"wb-shared", 1280, 720});
    IKelvoAnnotation* notes = engine->createAnnotation(AnnoConfig{"an-shared", false, 0});
    ASSERT_NE(board, nullptr);
    ASSERT_NE(notes, nullptr);
    // The cast gives both arms of the conditional the same type, so either object can be bound as
    // the session.
    IKelvoSessionObject& first = row.annotationFirst ? static_cast<IKelvoSessionObject&>(*notes) : *board;
    IKelvoSessionObject& second = row.annotationFirst ? static_cast<IKelvoSessionObject&>(*board) : *notes;

    EXPECT_EQ(first.join("room"), 0);
    EXPECT_EQ(lines.count(kWarning), 0u);
    // The second join still succeeds and returns 0. It only adds the single warning.
    EXPECT_EQ(second.join("room"), 0);
    EXPECT_EQ(lines.count(kWarning), 1u);
    EXPECT_EQ(lines.count(row.warning), 1u) << "annotation first " << row.annotationFirst;
    destroyKelvoEngine(&engine);
  }
}

// Distinct channels must leave the warning count at zero.
TEST(SharedChannel, ObjectsOnDifferentChannelsWriteNoWarning) {
  SdkLogLines lines(LS_WARNING);
  IKelvoEngine* engine = createKelvoEngine();
  RecordingSignalChannel channel;
  engine->setSignalChannel(&channel);
  EXPECT_EQ(engine->createWhiteboard(WBConfig{"wb-a", 1280, 720})->join("room-a"), 0);
  EXPECT_EQ(engine->createAnnotation(AnnoConfig{"an-b", true, 1})->join("room-b"), 0);
  EXPECT_EQ(lines.count(kWarning), 0u);
  destroyKelvoEngine(&engine);
}

}  // namespace
}  // namespace kelvo::testing
