// A raw HTTP server on 127.0.0.1 for tests that need answers no well-behaved server gives: each
// path has a reply of exact bytes (status line, headers and body as the test wrote them) and what
// to do once they are sent. Every connection gets one reply; paths without one get a 404.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

class HostileHttpServer {
public:
    struct Reply {
        std::string bytes;  // sent as they are
        bool hold = false;  // keep the connection open after the bytes until the client leaves
    };

    HostileHttpServer();
    // Ends every connection, held ones included, and joins the server's threads.
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path) const;
    // The reply to requests for the path (without query); replaces an earlier one.
    void set(const std::string& path, Reply reply);
    // Requests seen for the path.
    int hits(const std::string& path);

private:
    struct Connection {
        int fd;
        std::thread thread;
    };
    void acceptLoop();
    void serve(int fd);
    Reply replyFor(const std::string& path);

    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptThread_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<Connection> connections_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
};

// A response of HTTP/1.1 with the status line's text (such as "200 OK"), the header lines as
// given and the body; the connection closes after it.
std::string response(const std::string& status, const std::vector<std::string>& headers, const std::string& body);

}  // namespace hostile
