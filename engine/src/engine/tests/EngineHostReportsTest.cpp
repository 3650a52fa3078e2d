// What the host reports to the engine besides input: the PDF viewer's completions, relayed to the
// render on the work thread (refused with -5 and a warning there when no render exists), a vision
// message handed to the controller, and the pull of an external render's picture.
#include <gtest/gtest.h>

#include "engine/tests/OptionTestKit.h"

namespace {

using namespace enginetest;

TEST(EngineHostReports, PdfCompletionsReachTheRenderOnTheWorkThread) {
    OptionsRig rig;
    rig.addWindow();
    std::vector<std::string> threads;
    std::mutex mutex;
    rig.log.setOnAdd([&](const std::string& call) {
        if (call.rfind("onPdf", 0) != 0) return;
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(rig.engine->loop().inSameThread() ? "work" : "caller");
    });
    rig.log.clear();
    EXPECT_EQ(rig.engine->onPdfLoadComplete("deck", {{100, 200}, {100, 200}, {50, 60}}), 0);
    EXPECT_EQ(rig.engine->onPdfSnapshotComplete("deck", "/tmp/page.png"), 0);
    rig.drain();
    rig.log.setOnAdd(nullptr);
    EXPECT_EQ(rig.log.calls(),
              (std::vector<std::string>{"onPdfLoadComplete(deck,3)", "onPdfSnapshotComplete(deck,/tmp/page.png)"}));
    EXPECT_EQ(threads, (std::vector<std::string>{"work", "work"}));
}

// Without a render the completion is refused where it runs: on the work thread when it moved there
// (the caller got 0), on the caller with the worker thread off.
TEST(EngineHostReports, WithoutARenderTheCompletionsAreRefusedWhereTheyRun) {
    EngineLogLines warnings(LS_WARNING);
    OptionsRig rig;
    EXPECT_EQ(rig.engine->onPdfLoadComplete("deck", {}), 0);
    EXPECT_EQ(rig.engine->onPdfSnapshotComplete("deck", "/tmp/p.png"), 0);
    rig.drain();
    EXPECT_EQ(warnings.containing("COrvaneWbEngineImpl::onPdfLoadComplete fail").size(), 1u);
    EXPECT_EQ(warnings.containing("COrvaneWbEngineImpl::onPdfSnapshotComplete fail").size(), 1u);

    uint8_t off = 0;
    ASSERT_EQ(rig.engine->setOption(kOptionWorkerThread, &off, 1), 0);
    EXPECT_EQ(rig.engine->onPdfLoadComplete("deck", {}), -5);
    EXPECT_EQ(rig.engine->onPdfSnapshotComplete("deck", "/tmp/p.png"), -5);
    EXPECT_EQ(warnings.containing("COrvaneWbEngineImpl::onPdfLoadComplete fail").size(), 2u);
    EXPECT_EQ(rig.log.calls(), std::vector<std::string>{});
}

TEST(EngineHostReports, AVisionMessageGoesToTheController) {
    OptionsRig rig;
    rig.log.clear();
    EXPECT_EQ(rig.engine->onVisionDataMsg("{\"vision\":1}"), 0);
    EXPECT_EQ(rig.log.calls(), std::vector<std::string>{"controller.setVisionMsg({\"vision\":1})"});
    COrvaneWbEngineImpl bare(1'000'000);
    EXPECT_EQ(bare.onVisionDataMsg("{}"), 0);
}

TEST(EngineHostReports, NothingIsPulledFromAnExternalRender) {
    OptionsRig rig;
    orvane::OvImgFormat format;
    format.width = 7;
    unsigned char data[4] = {1, 2, 3, 4};
    uint32_t size = 4;
    EXPECT_EQ(rig.engine->onPullExtRenderData(format, data, size), 1);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(format.width, 7);
    EXPECT_EQ(data[0], 1);
}

}  // namespace
