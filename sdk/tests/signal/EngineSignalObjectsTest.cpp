// The SDK engine's objects as the signalling adaptor finds them: by tag type and id, and by
// channel with annotations first.
#include "RecordingEngine.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoChannelIdSlot.h"
#include "signal/KelvoEngineSignalObjects.h"
#include "signal/SignalTag.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(EngineSignalObjects, FindsTheEnginesObjectsByTagAndByChannel) {
  IKelvoEngine* created = createKelvoEngine();
  ASSERT_NE(created, nullptr);
  auto* engine = static_cast<KelvoEngineImpl*>(created);
  ASSERT_NE(engine->createWhiteboard({"same", 800, 600}), nullptr);
  ASSERT_NE(engine->createAnnotation({"same", false, 0}), nullptr);
  ASSERT_NE(engine->createWhiteboard({"other", 800, 600}), nullptr);
  engine->findWhiteboard("same")->channelIdSlot().set("roomW");
  engine->findAnnotation("same")->channelIdSlot().set("roomA");
  engine->findWhiteboard("other")->channelIdSlot().set("roomA");

  KelvoEngineSignalObjects objects(engine);
  EXPECT_NE(objects.findTarget(kSignalTagWhiteboard, "same"), nullptr);
  EXPECT_NE(objects.findTarget(kSignalTagAnnotation, "same"), nullptr);
  EXPECT_EQ(objects.findTarget(kSignalTagAnnotation, "other"), nullptr);
  EXPECT_EQ(objects.findTarget(2, "same"), nullptr);
  EXPECT_EQ(objects.findTarget(-1, "same"), nullptr);

  std::string identity;
  EXPECT_EQ(objects.findTypeByChannel("roomW", identity), kSignalTagWhiteboard);
  EXPECT_EQ(identity, "same");
  identity.clear();
  EXPECT_EQ(objects.findTypeByChannel("roomA", identity), kSignalTagAnnotation);
  EXPECT_EQ(identity, "same");
  EXPECT_EQ(objects.findTypeByChannel("nowhere", identity), -1);

  // The wrapper keeps the object alive for a delivery even when the engine goes meanwhile.
  std::shared_ptr<IKelvoSignalTarget> target = objects.findTarget(kSignalTagWhiteboard, "same");
  destroyKelvoEngine(&created);
  target->onJoinConfig(1920, 1080);
  target->onSequenceRecv("object", 1, kSequenceFromPush, kNotAnAnswer);
  target.reset();
}

}  // namespace
}  // namespace kelvo
