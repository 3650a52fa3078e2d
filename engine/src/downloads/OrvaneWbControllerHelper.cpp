#include "downloads/OrvaneWbControllerHelper.h"

#include <atomic>
#include <climits>
#include <mutex>

#include "downloads/FileDownloader.h"

namespace {
constexpr int kDownloadRetries = 3;
}

class OrvaneWbControllerHelper::Impl : public std::enable_shared_from_this<OrvaneWbControllerHelper::Impl> {
public:
    void setPostFunc(PostFunc func) {
        std::lock_guard<std::mutex> lock(funcMutex_);
        std::swap(postFunc_, func);
        func = nullptr;  // the previous function goes while the lock is held
    }

    void setDomainSwitchFunc(DomainSwitchFunc func) {
        std::lock_guard<std::mutex> lock(funcMutex_);
        std::swap(domainSwitchFunc_, func);
        func = nullptr;
    }

    // The helper is going: from now on nothing reaches the caller, also not tasks already posted.
    void shutDown() {
        std::lock_guard<std::mutex> lock(funcMutex_);
        closed_ = true;
        postFunc_ = nullptr;
        domainSwitchFunc_ = nullptr;
    }

    void downloadUrl(const std::string& url, bool flag, uint32_t timeoutMs, int priority, SuccessFunc onSuccess,
                     FailFunc onFail) {
        std::weak_ptr<Impl> weak = weak_from_this();
        DownloadFileItem item;
        item.url = url;
        item.requestFlag = flag;
        item.onSuccess = [weak, onSuccess](std::vector<uint8_t> bytes) {
            if (auto self = weak.lock()) self->onDownloadSuccess(std::move(bytes), onSuccess);
        };
        item.onFail = [weak, onFail](const std::string& msg) {
            if (auto self = weak.lock()) self->onDownloadFail(msg, onFail);
        };
        const int timeout = static_cast<int>(std::min<uint32_t>(timeoutMs, INT_MAX));
        if (!FileDownloader::instance().addTask(std::move(item), timeout, kDownloadRetries, priority))
            onDownloadFail("failed to start the downloader", std::move(onFail));
    }

    void onFileCallback(Task task) {
        post([task = std::move(task)] {
            if (task) task();
        });
    }

private:
    void onDownloadSuccess(std::vector<uint8_t> bytes, SuccessFunc onSuccess) {
        post([bytes = std::move(bytes), onSuccess = std::move(onSuccess)] {
            if (onSuccess) onSuccess(bytes);
        });
    }

    void onDownloadFail(std::string msg, FailFunc onFail) {
        post([msg = std::move(msg), onFail = std::move(onFail)] {
            if (onFail) onFail(msg);
        });
    }

    // Hands the task to the engine's thread. When it runs there it first checks that the
    // helper still exists, so a result queued just before the helper went is dropped too.
    void post(Task task) {
        std::lock_guard<std::mutex> lock(funcMutex_);
        if (!postFunc_) return;
        postFunc_([weak = weak_from_this(), task = std::move(task)] {
            auto self = weak.lock();
            if (self && !self->closed_) task();
        });
    }

    std::mutex funcMutex_;  // guards both functions and every call of postFunc_
    PostFunc postFunc_;
    DomainSwitchFunc domainSwitchFunc_;  // kept for the engine; the helper never calls it
    std::atomic<bool> closed_{false};
};

OrvaneWbControllerHelper::OrvaneWbControllerHelper() : impl_(std::make_shared<Impl>()) {}

OrvaneWbControllerHelper::~OrvaneWbControllerHelper() { impl_->shutDown(); }

void OrvaneWbControllerHelper::setPostFunc(PostFunc func) { impl_->setPostFunc(std::move(func)); }

void OrvaneWbControllerHelper::setDomainSwitchFunc(DomainSwitchFunc func) { impl_->setDomainSwitchFunc(std::move(func)); }

void OrvaneWbControllerHelper::downloadUrl(const std::string& url, bool flag, uint32_t timeoutMs, int priority,
                                           SuccessFunc onSuccess, FailFunc onFail) {
    impl_->downloadUrl(url, flag, timeoutMs, priority, std::move(onSuccess), std::move(onFail));
}

void OrvaneWbControllerHelper::onFileCallback(Task task) { impl_->onFileCallback(std::move(task)); }
