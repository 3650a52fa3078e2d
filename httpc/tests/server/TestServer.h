#pragma once
// The local HTTP and HTTPS server the network tests talk to. It runs as a child process
// (tests/server/http_test_server.py) with a certificate authority and a server certificate
// made with the openssl command in a fresh temporary directory.
#include <string>

namespace httpc::testing {

class TestServer {
public:
    // The process-wide server, started on first use and stopped when the process exits.
    static TestServer& shared();

    // "http://127.0.0.1:<port>" + path, and the same for https.
    std::string http(const std::string& path) const;
    std::string https(const std::string& path) const;
    // The CA certificate (PEM) that signed the server certificate.
    const std::string& caFile() const { return caFile_; }
    // A directory private to this process, removed with the server; the server answers
    // http("/files/<name>") with the file <name> put there.
    const std::string& tempDir() const { return dir_; }
    // How many requests with ?id=<key> the server has seen (asked over plain HTTP).
    int hits(const std::string& key) const;

    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

private:
    TestServer();
    void makeCertificates();
    void startServer();

    std::string dir_;
    std::string caFile_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    int pid_ = -1;
    int stdinFd_ = -1;
};

// A unique key for ?id= counters and file names.
std::string uniqueKey(const std::string& prefix);

}  // namespace httpc::testing
