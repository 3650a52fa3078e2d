#include "downloads/FileDownloader.h"

#include "foundation/StringUtils.h"
#include "foundation/SystemUtils.h"
#include "httpc/HttpRequest.h"

namespace {

// HTTP request option that carries the item's request flag; the request refuses it.
constexpr int kRequestFlagOption = 2;

constexpr int kPartialContent = 206;

// Worth another attempt: the network failed on the way (no connection or name lookup, time-out,
// receive error) or the server had a passing fault (5xx). A refused scheme, a malformed URL, a
// failed certificate check or a body over the size limit fail the same way every time.
bool retryable(int status, httpc::Failure failure) {
    if (status == 0) return failure == httpc::Failure::kTransient;
    return status >= 500 && status <= 599;
}

}  // namespace

std::string urlForLog(const std::string& url) { return orvane::urlForLog(url); }

FileDownloader& FileDownloader::instance() {
    static FileDownloader downloader;
    return downloader;
}

// libcurl is set up on the thread that first asks for a downloader, before any worker or transfer
// thread exists, so its exit-time clean-up runs after this downloader has been torn down.
FileDownloader::FileDownloader() { httpc::HttpRequest::globalInit(); }

FileDownloader::~FileDownloader() {
    stop();
    closeRequest();
}

void FileDownloader::onThreadInit() { orvane::setCurrentThreadName("FileDownloader"); }

bool FileDownloader::doDownload(const std::shared_ptr<DownloadFileItem>& item) {
    ORVANE_LOG(LS_INFO) << "doDownload url: " << urlForLog(item->url);
    const Attempt attempt = currentAttempt();
    auto request = std::make_unique<httpc::HttpRequest>();

    request->onResponse([this, item, id = attempt.id](int status, httpc::Headers, std::string body) {
        // Every request asks for the whole file: a 206 carries only a part of one, which must not
        // be stored as if it were the file. A server that answers so will do it again.
        if (status < 200 || status > 299 || status == kPartialContent) {
            ORVANE_LOG(LS_WARNING) << "doDownload status: " << status;
            onDownloadComplete(id, kTaskFailedFinal, "HTTP " + std::to_string(status));
            return;
        }
        // The attempt is claimed first, so a body arriving after its time-out is dropped.
        if (!onDownloadComplete(id, kTaskSuccess, std::string())) return;
        if (item->onSuccess) {
            std::vector<uint8_t> bytes(body.begin(), body.end());
            body = std::string();
            item->onSuccess(std::move(bytes));
        }
    });
    request->onError([this, url = urlForLog(item->url), id = attempt.id](int status, std::string body,
                                                                        httpc::Failure failure) {
        // Only libcurl's own text is kept: a response body is the peer's, not a message.
        std::string msg = status == 0 ? std::move(body) : "HTTP " + std::to_string(status);
        ORVANE_LOG(LS_WARNING) << "doDownload, url=" << url << ", error=" << status << ", msg=" << msg;
        onDownloadComplete(id, retryable(status, failure) ? kTaskFailedRetry : kTaskFailedFinal, std::move(msg));
    });

    bool flag = item->requestFlag;
    request->setOption(static_cast<httpc::Option>(kRequestFlagOption), &flag, sizeof(flag));
    // The request gets the task's own time-out (whole seconds, rounded up).
    int seconds = attempt.timeoutMs <= 0 ? 0 : static_cast<int>((int64_t{attempt.timeoutMs} + 999) / 1000);
    request->setOption(httpc::kOptionTimeoutSeconds, &seconds, sizeof(seconds));

    httpc::HttpRequest* opening = request.get();
    {
        // The previous attempt's request may still run after a time-out: it must not report.
        std::lock_guard<std::mutex> lock(requestMutex_);
        if (request_) request_->close();
        request_ = std::move(request);
    }
    if (!opening->open("GET", item->url, std::string())) {
        ORVANE_LOG(LS_WARNING) << "doDownload, failed to open request, url=" << urlForLog(item->url);
        onDownloadComplete(attempt.id, kTaskFailedFinal, "failed to open request");
        // The task ends without onTaskComplete; the item still hears of it.
        if (item->onFail) item->onFail("failed to open request");
        return false;
    }
    return true;
}

bool FileDownloader::onDownloadComplete(uint64_t attempt, int result, std::string msg) {
    if (result == kTaskSuccess) ORVANE_LOG(LS_INFO) << "onDownloadComplete, success";
    return finishAttempt(attempt, result, std::move(msg));
}

void FileDownloader::onTaskComplete(const std::shared_ptr<DownloadFileItem>& item, int result, const std::string& msg) {
    closeRequest();  // waits for a success callback still running on the request's thread
    if (result != kTaskSuccess && item->onFail) item->onFail(msg);
}

void FileDownloader::closeRequest() {
    std::unique_ptr<httpc::HttpRequest> request;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        request = std::move(request_);
    }
    if (request) request->close();
}
