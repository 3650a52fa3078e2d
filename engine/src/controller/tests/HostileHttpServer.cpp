/*
 * Answers HTTP requests on loopback with raw bytes chosen per path. The constructor binds a
 * listening socket, reads back the port the kernel picked, opens a wake pipe and starts
 * acceptLoop. acceptLoop gives each accepted connection its own thread running serve. serve reads
 * one request head, looks up and counts its path, sends the reply, optionally waits for the client
 * to close, then shuts down its write side. The destructor sets stopping_ and shuts down every
 * socket so blocked reads return. It then writes to the pipe to wake poll and joins all threads
 * before closing descriptors.
 */
#include "controller/tests/HostileHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace hostile {
namespace {

// A client that never sends a blank line is read only up to about this size, and the partial head
// is then parsed as it is.
constexpr size_t kMaxRequestHead = 65536;

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE; the send just
        // fails instead.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

// Blocks until the client closes its side (or the server shuts the socket down).
void waitForClient(int fd) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
}

// The request head up to its blank line; empty when the client left first.
std::string readHead(int fd) {
    std::string head;
    char buffer[4096];
    // The size check runs before each append, so the head can pass the limit by up to one buffer.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::string();
        head.append(buffer, static_cast<size_t>(n));
    }
    return head;
}

// The path of "GET /path?query HTTP/1.1", without the query.
std::string pathOf(const std::string& head) {
    // For "GET /a/b?x=1 HTTP/1.1", begin is 3 and end is 8 (the '?'), giving substr(4, 4) =
    // "/a/b". With no later space or '?', the rest of the head is taken.
    const size_t begin = head.find(' ');
    if (begin == std::string::npos) return std::string();
    const size_t end = head.find_first_of(" ?", begin + 1);
    return head.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
}

}  // namespace

std::string response(const std::string& status, const std::vector<std::string>& headers, const std::string& body) {
    std::string out = "HTTP/1.1 " + status + "\r\n";
    for (const std::string& h : headers) out += h + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + body;
}

HostileHttpServer::HostileHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the kernel chooses a free one; getsockname fills it in below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listenFd_, 64) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("hostile server: cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HostileHttpServer::~HostileHttpServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Done under the lock that acceptLoop also takes before adding a connection. So every
        // connection listed by now is shut down, and any accepted later is closed there unserved.
        for (Connection& c : connections_) ::shutdown(c.fd, SHUT_RDWR);
    }
    const char stop = 's';
    (void)!::write(wake_[1], &stop, 1);
    acceptThread_.join();
    // The accept thread has been joined, so nothing adds connections now and the vector is read
    // without the lock.
    for (Connection& c : connections_) {
        c.thread.join();
        ::close(c.fd);
    }
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string HostileHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HostileHttpServer::set(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

int HostileHttpServer::hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void HostileHttpServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A readable wake pipe ends the loop before any further accept.
        if (fds[1].revents != 0) return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        connections_.push_back({fd, std::thread([this, fd] { serve(fd); })});
    }
}

HostileHttpServer::Reply HostileHttpServer::replyFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted for every path, including those with no reply set.
    ++hits_[path];
    const auto it = replies_.find(path);
    if (it != replies_.end()) return it->second;
    return {response("404 Not Found", {"Content-Length: 0"}, ""), false};
}

// The socket stays open until the server ends, so its number is never reused while the
// destructor may still shut it down.
void HostileHttpServer::serve(int fd) {
    const std::string head = readHead(fd);
    if (head.empty()) return;
    const Reply reply = replyFor(pathOf(head));
    sendAll(fd, reply.bytes);
    // A held reply keeps the socket open until the client closes it or the destructor shuts it
    // down.
    if (reply.hold) waitForClient(fd);
    ::shutdown(fd, SHUT_WR);
}

}  // namespace hostile
