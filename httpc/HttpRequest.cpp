#include "httpc/HttpRequest.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "httpc/HttpSettings.h"
#ifdef ZV_HTTPC_TEST_HOOKS
#include "httpc/TestHooks.h"
#endif
#include "httpc/Utils.h"

namespace httpc {
namespace {

constexpr int kDefaultTimeoutMs = 15000;
constexpr int kPollIntervalMs = 1000;
constexpr long kMaxRedirects = 5;

std::mutex g_settingsMutex;
std::string g_extraCaFile;
size_t g_maxBodySize = kDefaultMaxBodySize;

#ifdef ZV_HTTPC_TEST_HOOKS
std::atomic<bool> g_failThreadStart{false};
#endif

// How long the exit handler waits for transfers that are still ending (closed ones end at once).
constexpr auto kExitWait = std::chrono::milliseconds(2000);

// What detached transfer threads touch after their request is gone. It is never destroyed: a
// transfer may still be ending while the process runs its exit handlers.
struct TransferRegistry {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    // curl_version() fills a static buffer, so it is read once rather than by every transfer.
    std::string userAgent;
};

TransferRegistry& registry() {
    static TransferRegistry* instance = new TransferRegistry;
    return *instance;
}

void transferEnded() {
    TransferRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (--r.running == 0) r.done.notify_all();
}

bool waitForTransfers(std::chrono::milliseconds limit) {
    TransferRegistry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.done.wait_for(lock, limit, [&r] { return r.running == 0; });
}

// Transient failures may succeed on a later attempt; everything else fails the same way again.
Failure classify(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return Failure::kTransient;
        default:
            return Failure::kPermanent;
    }
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// Receives the body, refusing to grow past the size limit.
struct BodyReceiver {
    std::string body;
    size_t limit = kDefaultMaxBodySize;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* receiver = static_cast<BodyReceiver*>(user);
    const size_t bytes = size * count;
    if (bytes > receiver->limit - receiver->body.size()) {
        receiver->tooLarge = true;
        return 0;  // makes libcurl abort the transfer
    }
    receiver->body.append(data, bytes);
    return bytes;
}

// Receives the header lines of every response of a transfer (interim answers and redirects
// included): keeps the "x-log-" lines, the only ones reported, and refuses a response whose
// Content-Length lines disagree, as its body could end at either length.
struct HeaderReceiver {
    std::string* logText = nullptr;
    std::string contentLength;  // of the current response; empty until one is seen
    bool conflictingLengths = false;
};

std::string_view trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

size_t receiveHeader(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    auto* receiver = static_cast<HeaderReceiver*>(user);
    const std::string_view line(data, bytes);
    constexpr std::string_view kLength = "content-length:";
    if (line.substr(0, 5) == "HTTP/") {
        receiver->contentLength.clear();  // the status line of the next response
    } else if (line.size() >= kLength.size() && strncasecmp(data, kLength.data(), kLength.size()) == 0) {
        const std::string_view value = trimmed(line.substr(kLength.size()));
        if (!receiver->contentLength.empty() && receiver->contentLength != value) {
            receiver->conflictingLengths = true;
            return 0;  // makes libcurl abort the transfer
        }
        receiver->contentLength = value;
    }
    if (receiver->logText && bytes > 6 && line.substr(0, 6) == "x-log-") receiver->logText->append(data, bytes);
    return bytes;
}

// Adds the configured CA file to the system store libcurl has already loaded.
CURLcode addExtraCa(CURL*, void* sslContext, void* path) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!store || X509_STORE_load_file(store, static_cast<const std::string*>(path)->c_str()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

Headers parseHeaders(const std::string& text) {
    Headers pairs;
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    const char* begin = nullptr;
    const char* lineEnd = nullptr;
    while (utils::get_line(cursor, end, begin, lineEnd) && begin != lineEnd) {
        const char* colon = std::find(begin, lineEnd, ':');
        if (colon == lineEnd) continue;
        std::string name(begin, colon);
        std::string value(colon + 1, lineEnd);
        pairs.emplace_back(std::move(utils::trim_right(utils::trim_left(name))),
                           std::move(utils::trim_right(utils::trim_left(value))));
    }
    return pairs;
}

}  // namespace

void setExtraCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_extraCaFile = path;
}

std::string extraCaFile() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_extraCaFile;
}

void setMaxBodySize(size_t bytes) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_maxBodySize = bytes;
}

size_t maxBodySize() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_maxBodySize;
}

#ifdef ZV_HTTPC_TEST_HOOKS
void testhooks::failThreadStart(bool fail) { g_failThreadStart = fail; }
#endif

// Everything one transfer thread needs, handed over by open().
struct Transfer {
    uint64_t generation = 0;
    std::string method;
    std::string url;
    Headers headers;
    std::string body;
    std::string extraCaFile;
    size_t maxBodySize = kDefaultMaxBodySize;
};

// What a finished transfer reports.
struct Outcome {
    bool report = true;  // false when the transfer was stopped by close() or a later open()
    int status = 0;
    std::string headerText;
    std::string body;  // the response body, or libcurl's error text when no response completed
    Failure failure = Failure::kNone;
};

class HttpRequest::Impl : public std::enable_shared_from_this<HttpRequest::Impl> {
public:
    bool open(const std::string& method, const std::string& url, std::string&& body);
    void close();
    int setOption(Option option, void* value, size_t length);
    void setResponseCallback(ResponseCallback callback);
    void setErrorCallback(ErrorCallback callback);
    void addHeader(const std::string& name, const std::string& value) { headers_.emplace_back(name, value); }

private:
    void run(Transfer& transfer);
    Outcome perform(Transfer& transfer);
    void configure(CURL* easy, Transfer& transfer, curl_slist*& headerList, BodyReceiver& receiver,
                   HeaderReceiver& headers);
    void deliver(uint64_t generation, Outcome&& outcome);
    bool current(uint64_t generation) const { return generation_.load() == generation; }
    void watch(CURLM* multi);
    void unwatch(CURLM* multi);

    std::recursive_mutex requestMutex_;  // guards the callbacks; held while one runs
    ResponseCallback onResponse_;
    ErrorCallback onError_;
    Headers headers_;  // caller's thread only
    std::atomic<int> timeoutMs_{kDefaultTimeoutMs};
    // Each open() takes a new generation and close() moves past it: a transfer whose
    // generation is no longer current stops and reports nothing.
    std::atomic<uint64_t> generation_{0};
    std::mutex multiMutex_;
    std::vector<CURLM*> multis_;  // running transfers, woken by close()
};

bool HttpRequest::Impl::open(const std::string& method, const std::string& url, std::string&& body) {
    HttpRequest::globalInit();
    auto transfer = std::make_unique<Transfer>();
    transfer->generation = ++generation_;
    transfer->method = method;
    transfer->url = url;
    transfer->headers = headers_;
    transfer->body = std::move(body);
    transfer->extraCaFile = extraCaFile();
    transfer->maxBodySize = maxBodySize();
    {
        TransferRegistry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.running;
    }
    try {
#ifdef ZV_HTTPC_TEST_HOOKS
        if (g_failThreadStart) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
#endif
        std::thread([self = shared_from_this(), t = std::move(transfer)]() mutable {
            self->run(*t);
            t.reset();
            self.reset();  // the request state may end here, before the count drops
            // OpenSSL would free this thread's state in a thread-exit handler, after the count
            // dropped; freeing it now means nothing of the transfer outlives the count.
            OPENSSL_thread_stop();
            transferEnded();
        }).detach();
    } catch (const std::system_error&) {
        transferEnded();
        return false;
    }
    return true;
}

void HttpRequest::Impl::run(Transfer& transfer) {
    try {
        deliver(transfer.generation, perform(transfer));
    } catch (...) {
        // A throwing callback must not take the process down with it.
    }
}

void HttpRequest::Impl::configure(CURL* easy, Transfer& t, curl_slist*& headerList, BodyReceiver& receiver,
                                  HeaderReceiver& headers) {
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    // Only web addresses, for the first URL and for every redirect: never file:// or others.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A transfer that starts over TLS never follows a redirect to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, startsWithNoCase(t.url, "https:") ? "https" : "http,https");
    for (const auto& [name, value] : t.headers) headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    if (t.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    } else if (t.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Peers and host names are always verified against the system store (plus the extra CA).
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.extraCaFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, addExtraCa);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t.extraCaFile);
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, registry().userAgent.c_str());
    // Cleaning up does not wait for a name lookup that hangs: the resolver thread is left to end
    // by itself, so a closed transfer ends at once.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs_.load()));
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader);
    receiver.limit = t.maxBodySize;
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<size_t>(t.maxBodySize, LLONG_MAX)));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
}

Outcome HttpRequest::Impl::perform(Transfer& t) {
    Outcome outcome;
    CURLM* multi = curl_multi_init();
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) {
        if (multi) curl_multi_cleanup(multi);
        outcome.body = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
        return outcome;
    }
    curl_slist* headerList = nullptr;
    BodyReceiver receiver;
    HeaderReceiver headers;
    headers.logText = &outcome.headerText;
    configure(easy, t, headerList, receiver, headers);
    curl_multi_add_handle(multi, easy);
    watch(multi);

    const auto start = std::chrono::steady_clock::now();
    CURLcode result = CURLE_OK;
    bool done = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        if (!current(t.generation)) {
            outcome.report = false;
            break;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed > std::chrono::milliseconds(timeoutMs_.load())) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (running == 0) {  // ended without a completion message
            result = CURLE_RECV_ERROR;
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
    }

    long code = 0;
    if (done && result == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    unwatch(multi);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headerList);

    if (result == CURLE_OK) {
        outcome.status = static_cast<int>(code);
        outcome.body = std::move(receiver.body);
    } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        outcome.status = 302;
        outcome.body = std::move(receiver.body);
    } else {
        if (receiver.tooLarge) result = CURLE_FILESIZE_EXCEEDED;
        if (headers.conflictingLengths) result = CURLE_WEIRD_SERVER_REPLY;
        outcome.body = curl_easy_strerror(result);
        outcome.failure = classify(result);
    }
    return outcome;
}

void HttpRequest::Impl::deliver(uint64_t generation, Outcome&& outcome) {
    if (!outcome.report) return;
    Headers headers = parseHeaders(outcome.headerText);
    std::lock_guard<std::recursive_mutex> lock(requestMutex_);
    if (!current(generation)) return;  // closed or opened again meanwhile
    if (outcome.status >= 200 && outcome.status <= 299) {
        if (ResponseCallback callback = onResponse_) callback(outcome.status, std::move(headers), std::move(outcome.body));
    } else if (ErrorCallback callback = onError_) {
        callback(outcome.status, std::move(outcome.body), outcome.failure);
    }
}

void HttpRequest::Impl::close() {
    ++generation_;
    {
        std::lock_guard<std::recursive_mutex> lock(requestMutex_);
        onResponse_ = nullptr;
        onError_ = nullptr;
    }
    headers_.clear();
    std::lock_guard<std::mutex> lock(multiMutex_);
    for (CURLM* multi : multis_) curl_multi_wakeup(multi);
}

void HttpRequest::Impl::watch(CURLM* multi) {
    std::lock_guard<std::mutex> lock(multiMutex_);
    multis_.push_back(multi);
}

void HttpRequest::Impl::unwatch(CURLM* multi) {
    std::lock_guard<std::mutex> lock(multiMutex_);
    multis_.erase(std::find(multis_.begin(), multis_.end(), multi));
}

int HttpRequest::Impl::setOption(Option option, void* value, size_t length) {
    if (!value || length != sizeof(int)) return -1;
    if (option == kOptionTimeoutSeconds) {
        const long long ms = static_cast<long long>(*static_cast<int*>(value)) * 1000;
        timeoutMs_ = static_cast<int>(std::clamp<long long>(ms, INT_MIN, INT_MAX));
        return 0;
    }
    return option == kOptionNoEffect ? 0 : -1;
}

void HttpRequest::Impl::setResponseCallback(ResponseCallback callback) {
    std::lock_guard<std::recursive_mutex> lock(requestMutex_);
    onResponse_ = std::move(callback);
}

void HttpRequest::Impl::setErrorCallback(ErrorCallback callback) {
    std::lock_guard<std::recursive_mutex> lock(requestMutex_);
    onError_ = std::move(callback);
}

HttpRequest::HttpRequest() : impl_(std::make_shared<Impl>()) {}

HttpRequest::~HttpRequest() { close(); }

void HttpRequest::addHeader(const std::string& name, const std::string& value) { impl_->addHeader(name, value); }

bool HttpRequest::open(const std::string& method, const std::string& url, std::string&& body) {
    return impl_->open(method, url, std::move(body));
}

bool HttpRequest::open(const std::string& method, const std::string& url, const std::string& body) {
    return impl_->open(method, url, std::string(body));
}

void HttpRequest::close() { impl_->close(); }

int HttpRequest::setOption(Option option, void* value, size_t length) { return impl_->setOption(option, value, length); }

void HttpRequest::onResponse(ResponseCallback callback) { impl_->setResponseCallback(std::move(callback)); }

void HttpRequest::onError(ErrorCallback callback) { impl_->setErrorCallback(std::move(callback)); }

std::pair<int64_t, int32_t> HttpRequest::getStatistics() const { return {-1, -1}; }

int HttpRequest::uploadFile(const std::string&, const std::string&, const std::string&, bool) { return 0; }

int HttpRequest::downloadFile(const std::string&, const std::string&, const std::string&, const std::string&, bool) {
    return 0;
}

bool HttpRequest::waitForAllTransfers(std::chrono::milliseconds limit) { return waitForTransfers(limit); }

void HttpRequest::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        registry().userAgent = curl_version();
        // Registered after OpenSSL's own exit handler, so it runs before it: transfers closed by
        // their owners' teardown finish before OpenSSL frees its state.
        std::atexit([] { waitForTransfers(kExitWait); });
    });
}

}  // namespace httpc
