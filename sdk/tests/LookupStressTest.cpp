// Objects are created on four host threads while four channel threads route pushes by channel
// id; the lookups read the maps and each session's channel id under their locks.
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoChannelIdSlot.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

using namespace kelvo;

namespace {

constexpr int kObjectsPerThread = 150;

std::string objectId(int thread, int index) { return "obj-" + std::to_string(thread) + "-" + std::to_string(index); }
std::string channelOf(int thread, int index) { return "room-" + std::to_string(thread) + "-" + std::to_string(index); }

TEST(Lookup, CreatingAndRoutingByChannelOnEightThreads) {
  IKelvoEngine* engine = createKelvoEngine();
  auto* impl = static_cast<KelvoEngineImpl*>(engine);
  std::atomic<int> creatorsDone{0};
  std::atomic<int> mismatches{0};
  std::latch start(8);  // all eight threads begin together

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kObjectsPerThread; ++i) {
        const std::string id = objectId(t, i);
        // Even threads make whiteboards, odd ones annotations; each joins its own channel.
        if (t % 2 == 0) {
          static_cast<KelvoWhiteboardImpl*>(engine->createWhiteboard({id.c_str(), 10, 10}))
              ->channelIdSlot()
              .set(channelOf(t, i));
        } else {
          static_cast<KelvoAnnotationImpl*>(engine->createAnnotation({id.c_str(), false, 0}))
              ->channelIdSlot()
              .set(channelOf(t, i));
        }
      }
      ++creatorsDone;
    });
  }
  for (int r = 0; r < 4; ++r) {
    threads.emplace_back([&, r] {
      start.arrive_and_wait();
      // Route pushes until every creator has finished, then once more over everything.
      bool finalPass = false;
      while (!finalPass) {
        finalPass = creatorsDone.load() == 4;
        for (int t = 0; t < 4; ++t) {
          for (int i = r; i < kObjectsPerThread; i += 4) {
            std::string identity;
            const int kind = impl->findObjectTypeByChannelId(channelOf(t, i), identity);
            if (kind == kFoundNone) {
              if (finalPass) {
                ++mismatches;
              }
              continue;
            }
            const bool rightKind = kind == (t % 2 == 0 ? kFoundWhiteboard : kFoundAnnotation);
            const bool found = kind == kFoundWhiteboard ? engine->getWhiteboard(identity.c_str()) != nullptr
                                                        : engine->getAnnotation(identity.c_str()) != nullptr;
            if (!rightKind || identity != objectId(t, i) || !found) {
              ++mismatches;
            }
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
  destroyKelvoEngine(&engine);
}

}  // namespace
