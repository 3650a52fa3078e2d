// The process-wide worker that fetches URLs with HTTP GET for the download helper, one at a
// time on a thread named "FileDownloader". Each attempt is one httpc::HttpRequest of its own.
//
// Outcome of an attempt: 2xx other than 206 delivers the body (0); 206 (a part of the file, never
// asked for), 4xx and other final statuses, and failures that would recur (refused scheme,
// malformed URL, certificate, body size limit) fail at once (-1); transient network failures,
// time-outs and 5xx are retried (-2, libcurl's error text, "Timeout" or "HTTP <status>"). Exactly
// one of onSuccess or onFail reaches the item, unless the downloader is destroyed first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "downloads/RequestHandler.h"

namespace httpc {
class HttpRequest;
}

struct DownloadFileItem {
    std::string url;
    bool requestFlag = false;  // handed to the request; changes nothing in the transfer
    std::function<void(std::vector<uint8_t>)> onSuccess;  // the body; may be empty
    std::function<void(const std::string&)> onFail;       // a short message; may be empty
};

class FileDownloader : public RequestHandler<DownloadFileItem> {
public:
    static FileDownloader& instance();

    FileDownloader();
    ~FileDownloader() override;

    // Starts one GET for the item; false when the request could not be opened.
    bool doDownload(const std::shared_ptr<DownloadFileItem>& item);

protected:
    void onThreadInit() override;
    bool executeTask(const std::shared_ptr<DownloadFileItem>& item) override { return doDownload(item); }
    void onTaskComplete(const std::shared_ptr<DownloadFileItem>& item, int result, const std::string& msg) override;

private:
    bool onDownloadComplete(uint64_t attempt, int result, std::string msg);
    void closeRequest();

    std::mutex requestMutex_;
    std::unique_ptr<httpc::HttpRequest> request_;  // the current attempt's request
};

// The URL without user name, password, query and fragment, for log lines.
std::string urlForLog(const std::string& url);
