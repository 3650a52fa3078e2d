// The download time-out option: the next picture download of any engine in the process takes the
// new time-out. A test server route that answers after 1.5 s fails under a time-out of 150 ms and
// arrives under the default of 10 s.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>

#include "TestServer.h"
#include "controller/OrvaneWbControllerTypes.h"
#include "engine/tests/EngineParticipant.h"

namespace {

using enginetest::EngineParticipant;
using httpc::testing::TestServer;

// The first final download result the participant reports for the URL: 1 done, 2 failed. The
// hook owns its state: a report already under way may still run it after this object is gone.
class FinalDownloadResult {
public:
    FinalDownloadResult(EngineParticipant& p, const std::string& url) : sink_(p.sink()) {
        const std::string key = "," + url + ",";
        auto state = state_;
        sink_.setOnReport([state, key](const std::string& text) {
            const size_t at = text.find(key);
            if (text.rfind("onDownloadImageResult(", 0) != 0 || at == std::string::npos) return;
            const char status = text[at + key.size()];
            if (status == '0') return;
            std::call_once(state->once, [&] { state->promise.set_value(status - '0'); });
        });
    }
    ~FinalDownloadResult() { sink_.setOnReport(nullptr); }
    int wait() {
        auto future = state_->promise.get_future();
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return -1;
        return future.get();
    }

private:
    struct State {
        std::once_flag once;
        std::promise<int> promise;
    };
    enginetest::QueueingSink& sink_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class EngineDownloadTimeout : public ::testing::Test {
protected:
    void TearDown() override { uDownloadTimeout = saved_; }
    static std::string latePicture() {
        return TestServer::shared().http("/png?w=4&h=4&ms=1500&id=" + httpc::testing::uniqueKey("late"));
    }
    static void setTimeout(EngineParticipant& p, uint32_t ms) {
        ASSERT_EQ(p.engine().setOption(kOptionDownloadTimeout, &ms, sizeof ms), 0);
    }
    // Gives page 1 of the current document the picture and returns how its download ended.
    static int backgroundDownload(EngineParticipant& p, const std::string& url) {
        FinalDownloadResult result(p, url);
        EXPECT_EQ(p.engine().setWhiteboardFile({url}), 0);
        return result.wait();
    }

private:
    uint32_t saved_ = uDownloadTimeout.load();
};

TEST_F(EngineDownloadTimeout, TheNextPictureDownloadTakesTheNewTimeOut) {
    EngineParticipant a("n1");
    EngineParticipant b("n2");
    setTimeout(a, 150);
    EXPECT_EQ(uDownloadTimeout.load(), 150u);
    // Set through one engine, it holds for the other too.
    EXPECT_EQ(backgroundDownload(b, latePicture()), 2) << "failed after the short time-out";

    setTimeout(b, 10000);
    EXPECT_EQ(backgroundDownload(a, latePicture()), 1) << "arrives within the default time-out";
}

}  // namespace
