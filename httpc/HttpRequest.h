#pragma once
// One asynchronous HTTP or HTTPS request over libcurl. Each open() runs the transfer on a
// thread of its own, which reports the outcome through onResponse (any 2xx status) or
// onError (everything else) and then ends. The request does not use an event loop.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace httpc {

// Option numbers of HttpRequest::setOption.
enum Option : int {
    kOptionTimeoutSeconds = 0,  // int: transfer time-out in seconds
    kOptionNoEffect = 1,        // int: accepted, changes nothing
};

// Why a transfer without a usable response failed.
enum class Failure : int {
    kNone = 0,       // a response arrived: its status tells what happened
    kTransient = 1,  // the network failed (no connection, name lookup, time-out, receive error): may work later
    kPermanent = 2,  // will fail the same way again (scheme, malformed URL, certificate, body size limit)
};

using Headers = std::vector<std::pair<std::string, std::string>>;
// status, the "x-log-" response headers, body
using ResponseCallback = std::function<void(int, Headers, std::string)>;
// status (0 when no response completed), then the response body, or libcurl's error text
// when there was no response, and the kind of failure
using ErrorCallback = std::function<void(int, std::string, Failure)>;

class HttpRequest {
public:
    class Impl;

    HttpRequest();
    ~HttpRequest();  // closes: a running transfer ends quietly
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    void addHeader(const std::string& name, const std::string& value);
    // Starts a transfer. False when its thread cannot be started (then nothing is reported).
    bool open(const std::string& method, const std::string& url, std::string&& body);
    bool open(const std::string& method, const std::string& url, const std::string& body);
    // Stops every running transfer of this request; once it returns no callback runs.
    void close();
    // 0 when accepted, -1 for an unknown option or a wrong value size.
    int setOption(Option option, void* value, size_t length);
    void onResponse(ResponseCallback callback);
    void onError(ErrorCallback callback);

    std::pair<int64_t, int32_t> getStatistics() const;  // no statistics: always (-1, -1)
    int uploadFile(const std::string&, const std::string&, const std::string&, bool);  // does nothing
    int downloadFile(const std::string&, const std::string&, const std::string&, const std::string&, bool);  // does nothing

    // Waits until every transfer thread of the process has ended; false when the limit passed.
    static bool waitForAllTransfers(std::chrono::milliseconds limit);

    // Sets libcurl (and OpenSSL under it) up once per process. The first user calls it on its own
    // thread before any transfer exists (open() calls it too), so OpenSSL's exit-time clean-up is
    // registered before that user's own teardown and runs after it; at exit the client first
    // waits briefly for transfers that are still ending.
    static void globalInit();

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace httpc
