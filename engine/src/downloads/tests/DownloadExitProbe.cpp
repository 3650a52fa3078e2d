// A process that downloads with the process-wide downloader and then ends while the download is
// running or has just finished: returning from main runs the exit handlers and static
// destructors under live or ending transfer threads. It never initialises libcurl itself.
//
//   download_exit_probe running <url> [ca]   queue the download, print "queued", exit when stdin closes
//   download_exit_probe finished <url> [ca]  wait for the download's result, print it, exit at once
// [ca] is a CA file trusted for https besides the system store.
//
// The exit status is 0 unless a sanitizer reports something on the way out.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "downloads/FileDownloader.h"
#include "httpc/HttpSettings.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    const std::string mode = argv[1];
    if (argc == 4) httpc::setExtraCaFile(argv[3]);
    std::mutex m;
    std::condition_variable cv;
    std::string result;
    DownloadFileItem item;
    item.url = argv[2];
    item.onSuccess = [&](std::vector<uint8_t>) {
        std::lock_guard<std::mutex> lock(m);
        result = "success";
        cv.notify_all();
    };
    item.onFail = [&](const std::string& msg) {
        std::lock_guard<std::mutex> lock(m);
        result = "fail " + msg;
        cv.notify_all();
    };
    if (!FileDownloader::instance().addTask(std::move(item), 60000, 0, 0)) return 3;
    if (mode == "running") {
        std::printf("queued\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return !result.empty(); });
    std::printf("%s\n", result.c_str());
    std::fflush(stdout);
    return 0;
}
