// The exported view functions and their two process-wide maps, with the recording engine stand-in
// as render host. Containers are addresses of locals, distinct per test.
#include "RecordingEngine.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::testing::RecordingEngine;
using kelvo::testing::pointerText;

namespace {

// Counts the recorded calls to the named render-host function since the last clear, so each test
// reads counts that start from zero.
size_t callsOf(const char* name) { return RecordingEngine::instance().callsOf(name).size(); }

// The fixture clears the recorder before each test, and the address of its own container member
// serves as the container handle that keys both view maps.
class ViewMaps : public ::testing::Test {
 protected:
  void SetUp() override { RecordingEngine::instance().clear(); }
  int container = 0;
  void* node() { return &container; }
};

// Each createKelvoView call gives a fresh record, but the render host is asked only once per
// container; so the second destroy finds no view left to remove.
TEST_F(ViewMaps, CreateKelvoViewMakesANewRecordPerCallAndOneView) {
  KelvoView* first = createKelvoView(node(), true, false);
  KelvoView* second = createKelvoView(node(), true, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->container, node());
  EXPECT_EQ(second->container, node());
  EXPECT_EQ(first->reserved, nullptr);
  const auto made = RecordingEngine::instance().callsOf("createOrvaneWhiteboardView");
  ASSERT_EQ(made.size(), 1u);
  // The recorder stores arguments as text: the container pointer, then the two bools as "1" and
  // "0", in call order.
  EXPECT_EQ(made[0].args, (std::vector<std::string>{pointerText(node()), "1", "0"}));

  destroyKelvoView(&first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(callsOf("destroyOrvaneWhiteboardView"), 1u);
  destroyKelvoView(&second);  // only the record is freed: the view is gone already
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(callsOf("destroyOrvaneWhiteboardView"), 1u);
  // A null record pointer and a null pointer-to-record are both accepted; the test only requires
  // that neither call fails.
  KelvoView* none = nullptr;
  destroyKelvoView(&none);
  destroyKelvoView(nullptr);
}

// The second map holds one record per container, so a repeat create and getKelvoView2 both return
// that same record, and the host sees one create.
TEST_F(ViewMaps, CreateKelvoView2KeepsOneRecordPerContainer) {
  KelvoView* record = createKelvoView2(node(), false, true);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(createKelvoView2(node(), false, true), record);
  EXPECT_EQ(getKelvoView2(node()), record);
  EXPECT_EQ(callsOf("createOrvaneWhiteboardView"), 1u);
  destroyKelvoView2(node());
  EXPECT_EQ(getKelvoView2(node()), nullptr);
  EXPECT_EQ(callsOf("destroyOrvaneWhiteboardView"), 1u);
  destroyKelvoView2(node());  // not in the map any more: nothing happens
  EXPECT_EQ(callsOf("destroyOrvaneWhiteboardView"), 1u);
}

// Both maps share the view of a container: after createKelvoView made it, createKelvoView2 adds a
// record without a second host call, and the two destroys remove the view once in total.
TEST_F(ViewMaps, SecondMapReusesTheViewOfTheFirst) {
  KelvoView* record = createKelvoView(node(), true, true);
  KelvoView* record2 = createKelvoView2(node(), true, true);
  ASSERT_NE(record2, nullptr);
  EXPECT_EQ(callsOf("createOrvaneWhiteboardView"), 1u);
  destroyKelvoView2(node());
  destroyKelvoView(&record);
  EXPECT_EQ(callsOf("destroyOrvaneWhiteboardView"), 1u);
}

// A null container is rejected before any map lookup or host call, so nothing is stored that a
// later call could find.
TEST_F(ViewMaps, NullContainerGivesNullAndStoresNothing) {
  EXPECT_EQ(createKelvoView(nullptr, true, true), nullptr);
  EXPECT_EQ(createKelvoView2(nullptr, true, true), nullptr);
  EXPECT_EQ(getKelvoView2(nullptr), nullptr);
  EXPECT_EQ(callsOf("createOrvaneWhiteboardView"), 0u);
}

// A failed host create (scripted -1) leaves a null entry for the container; later creates from
// either map return null without asking the host again, even once the host would succeed.
TEST_F(ViewMaps, AViewThatCouldNotBeMadeSticksUntilRemoved) {
  RecordingEngine::instance().scriptResult("createOrvaneWhiteboardView", -1);
  EXPECT_EQ(createKelvoView(node(), true, true), nullptr);
  RecordingEngine::instance().scriptResult("createOrvaneWhiteboardView", 0);
  EXPECT_EQ(createKelvoView(node(), true, true), nullptr);
  EXPECT_EQ(createKelvoView2(node(), true, true), nullptr);
  EXPECT_EQ(callsOf("createOrvaneWhiteboardView"), 1u);
  // Only a record naming the container removes the null entry (the host's own record here).
  KelvoView hostRecord{node(), nullptr};
  // A record built by the host, not by the library, still names the container, and destroying it
  // clears the null entry.
  KelvoView* naming = &hostRecord;
  destroyKelvoView(&naming);
  // With the entry gone, the library asks the host again, making the second recorded create.
  KelvoView* made = createKelvoView(node(), true, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(callsOf("createOrvaneWhiteboardView"), 2u);
  destroyKelvoView(&made);
}

// destroyKelvoView removes the view behind a second-map record but leaves that record owned by the
// map, so only destroyKelvoView2 frees it.
TEST_F(ViewMaps, DestroyKelvoViewFreesOnlyItsOwnRecords) {
  KelvoView* record2 = createKelvoView2(node(), true, true);
  ASSERT_NE(record2, nullptr);
  KelvoView* alias = record2;
  destroyKelvoView(&alias);  // a record of the second map: removes the view, frees nothing
  EXPECT_EQ(alias, nullptr);
  EXPECT_EQ(callsOf("destroyOrvaneWhiteboardView"), 1u);
  EXPECT_EQ(getKelvoView2(node()), record2);
  EXPECT_EQ(record2->container, node());  // still the map's live record (ASan checks the read)
  destroyKelvoView2(node());              // frees it, once
  EXPECT_EQ(getKelvoView2(node()), nullptr);

  // A stack record whose container has no entry: destroying it only nulls the caller's pointer.
  KelvoView hostOwned{node(), nullptr};
  KelvoView* onStack = &hostOwned;
  destroyKelvoView(&onStack);  // the host's own record is not freed either
  EXPECT_EQ(onStack, nullptr);
}

// Runs the task at once on the calling thread, ignoring the third argument.
void hostRunner(KelvoUiTask task, void* taskData, void*) { task(taskData); }

// setKelvoUiTaskRunner passes the host's function and user pointer straight to the render host,
// and a null pair passes through in the same way.
TEST(UiTaskRunner, TheHostsRunnerReachesTheRenderHostUnchanged) {
  RecordingEngine::instance().clear();
  int user = 0;
  setKelvoUiTaskRunner(&hostRunner, &user);
  setKelvoUiTaskRunner(nullptr, nullptr);
  const auto set = RecordingEngine::instance().callsOf("setOrvaneUiTaskRunner");
  ASSERT_EQ(set.size(), 2u);
  // The function pointer is cast to an object pointer only so pointerText can print it in the same
  // form the recorder used.
  EXPECT_EQ(set[0].args, (std::vector<std::string>{pointerText(reinterpret_cast<const void*>(&hostRunner)),
                                                   pointerText(&user)}));
  EXPECT_EQ(set[1].args, (std::vector<std::string>{pointerText(nullptr), pointerText(nullptr)}));
}

}  // namespace
