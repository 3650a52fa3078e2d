// Lets the whiteboard controller download files on the shared downloader and get the results
// back on the engine's work thread, through the post function the engine installs. Results
// of downloads still running when the helper is destroyed are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class OrvaneWbControllerHelper {
public:
    class Impl;
    using Task = std::function<void()>;
    using PostFunc = std::function<void(Task)>;
    using DomainSwitchFunc = std::function<void(const std::string& url, const std::string& host,
                                                const std::string& backHost, bool success)>;
    using SuccessFunc = std::function<int(const std::vector<uint8_t>&)>;
    using FailFunc = std::function<int(const std::string&)>;

    OrvaneWbControllerHelper();
    ~OrvaneWbControllerHelper();
    OrvaneWbControllerHelper(const OrvaneWbControllerHelper&) = delete;
    OrvaneWbControllerHelper& operator=(const OrvaneWbControllerHelper&) = delete;

    void setPostFunc(PostFunc func);
    void setDomainSwitchFunc(DomainSwitchFunc func);
    // Queues a GET with 3 retries; exactly one of onSuccess or onFail later runs through the
    // post function, unless the helper or its post function is gone by then.
    void downloadUrl(const std::string& url, bool flag, uint32_t timeoutMs, int priority, SuccessFunc onSuccess,
                     FailFunc onFail);
    // Runs the task through the post function; dropped when none is set.
    void onFileCallback(Task task);

private:
    std::shared_ptr<Impl> impl_;
};
