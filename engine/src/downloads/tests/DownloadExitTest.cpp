#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "TestServer.h"

using namespace std::chrono_literals;
using httpc::testing::TestServer;
using httpc::testing::uniqueKey;

extern char** environ;

namespace {

// One run of the exit probe, with its standard input and output connected to the test.
class Probe {
public:
    Probe(const std::string& mode, const std::string& url, const std::string& caFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string path = ZV_DOWNLOAD_EXIT_PROBE;
        char* args[] = {path.data(), const_cast<char*>(mode.c_str()), const_cast<char*>(url.c_str()),
                        const_cast<char*>(caFile.c_str()), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, args, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = fdopen(out[0], "r");
    }
    ~Probe() {
        closeInput();
        if (stdout_) std::fclose(stdout_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0 && stdout_ != nullptr; }
    std::string readLine() {
        char line[256] = {};
        if (!std::fgets(line, sizeof(line), stdout_)) return std::string();
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void closeInput() {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
    }
    // The probe's exit status; -1 when it did not end normally.
    int wait() {
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    FILE* stdout_ = nullptr;
};

bool waitForHits(const std::string& key, int n) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (TestServer::shared().hits(key) < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The process ends while its transfer is stalled on the network: the downloader's teardown closes
// it, and libcurl's and OpenSSL's clean-up wait for the transfer thread instead of freeing state
// under it.
TEST(DownloadExit, ProcessEndsCleanlyDuringAStalledDownload) {
    for (const char* path : {"/stall", "/stall-headers"}) {
        for (bool https : {false, true}) {
            SCOPED_TRACE(std::string(path) + (https ? " https" : " http"));
            const std::string key = uniqueKey("exit");
            const std::string route = std::string(path) + "?id=" + key;
            Probe probe("running", https ? TestServer::shared().https(route) : TestServer::shared().http(route),
                        TestServer::shared().caFile());
            ASSERT_TRUE(probe.started());
            EXPECT_EQ("queued", probe.readLine());
            ASSERT_TRUE(waitForHits(key, 1));
            probe.closeInput();
            EXPECT_EQ(0, probe.wait());
        }
    }
}

// The process ends right after a download finished, while its transfer thread may still be
// ending.
TEST(DownloadExit, ProcessEndsCleanlyRightAfterADownload) {
    for (const char* path : {"/ok", "/status/404"}) {
        SCOPED_TRACE(path);
        Probe probe("finished", TestServer::shared().https(path), TestServer::shared().caFile());
        ASSERT_TRUE(probe.started());
        EXPECT_EQ(std::string(path) == "/ok" ? "success" : "fail HTTP 404", probe.readLine());
        EXPECT_EQ(0, probe.wait());
    }
}

}  // namespace
