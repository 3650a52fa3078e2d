/*
 * Starts and owns the local HTTP and HTTPS server that network tests use. The constructor
 * initializes libcurl, makes a private temporary directory, creates a CA and a server certificate
 * signed by it with the openssl command, then spawns the Python server and reads both ports from
 * its first output line. http, https and hits build URLs from those ports. The destructor stops
 * the child by closing its stdin, reaps it and deletes the directory.
 */
#include "TestServer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace httpc::testing {
namespace {

// Runs a command to completion without a shell; throws when it fails.
void run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null so openssl output stays out of the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A spawn error, a failed wait, a death by signal or a nonzero exit all throw; the message
    // reads args[1], so every call must pass at least two arguments.
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("test server setup failed: " + args[0] + " " + args[1]);
}

// libcurl write callback that appends each chunk to the std::string given as CURLOPT_WRITEDATA. It
// returns the full byte count, because returning less makes libcurl abort the transfer.
size_t appendTo(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

TestServer& TestServer::shared() {
    // A function-local static is built once, on the first call, and destroyed at process exit.
    static TestServer server;
    return server;
}

TestServer::TestServer() {
    // libcurl (and OpenSSL under it) is set up here, on the main thread, before any worker of
    // the code under test exists: OpenSSL's exit-time clean-up then runs after those workers end.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string tmpl = (std::filesystem::temp_directory_path() / "zv-httptest-XXXXXX").string();
    // mkdtemp fills in the XXXXXX suffix in place, which is why it gets the string's writable
    // buffer.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    makeCertificates();
    startServer();
}

TestServer::~TestServer() {
    if (stdinFd_ >= 0) close(stdinFd_);  // the server exits when its stdin closes
    if (pid_ > 0) {
        int status = 0;
        // Reaping the child keeps it from lingering as a zombie.
        waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ignored);
}

void TestServer::makeCertificates() {
    const std::string ca = dir_ + "/ca";
    const std::string server = dir_ + "/server";
    caFile_ = ca + ".pem";
    {
        std::ofstream ext(dir_ + "/server.ext");
        ext << "subjectAltName=IP:127.0.0.1\n"
               "basicConstraints=critical,CA:FALSE\n"
               "keyUsage=critical,digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n";
    }
    // Makes a self-signed CA valid for two days; -nodes writes the key unencrypted, so the signing
    // step needs no passphrase.
    run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", ca + ".key", "-out", caFile_, "-days", "2", "-subj",
         "/CN=Zorvi Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"});
    run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", server + ".key", "-out", server + ".csr", "-subj", "/CN=127.0.0.1"});
    // The CA signs the request and applies server.ext; -CAcreateserial creates the serial file the
    // first signing needs.
    run({"openssl", "x509", "-req", "-in", server + ".csr", "-CA", caFile_, "-CAkey", ca + ".key",
         "-CAcreateserial", "-out", server + ".pem", "-days", "2", "-extfile", dir_ + "/server.ext"});
}

void TestServer::startServer() {
    int in[2];
    int out[2];
    // O_CLOEXEC keeps these pipe ends out of the child; only the two descriptors dup2'd onto 0 and
    // 1 survive the spawn.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // -I runs Python in isolated mode, so user site packages and PYTHON* variables cannot change
    // the server.
    std::vector<std::string> args = {ZV_PYTHON3, "-I", ZV_HTTP_TEST_SERVER_SCRIPT, "--cert",
                                     dir_ + "/server.pem", "--key", dir_ + "/server.key"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so ZV_PYTHON3 must be a usable path.
    int rc = posix_spawn(&pid, ZV_PYTHON3, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the child's ends here means reading out[0] hits EOF if the server dies before
    // writing its ports.
    close(in[0]);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start the test server");
    pid_ = pid;
    // The write end of the child's stdin is kept only so the destructor can close it to stop the
    // server.
    stdinFd_ = in[1];

    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    // A line such as "PORTS 41000 41001" sets httpPort_ to 41000 and httpsPort_ to 41001; anything
    // else throws with the line shown.
    if (std::sscanf(line.c_str(), "PORTS %d %d", &httpPort_, &httpsPort_) != 2)
        throw std::runtime_error("test server did not report its ports: " + line);
}

std::string TestServer::http(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}

std::string TestServer::https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
}

int TestServer::hits(const std::string& key) const {
    CURL* curl = curl_easy_init();
    std::string body;
    const std::string url = http("/hits?id=" + key);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // NOSIGNAL stops libcurl from using signals, which matters when other threads are running.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // A transfer failure gives -1, while a body that is not a number gives 0 through atoi. HTTP
    // error statuses still count as CURLE_OK here.
    return rc == CURLE_OK ? std::atoi(body.c_str()) : -1;
}

std::string uniqueKey(const std::string& prefix) {
    // The atomic counter gives concurrent callers distinct numbers: in process 1234,
    // uniqueKey("get") returns "get-1234-1", then "get-1234-2".
    static std::atomic<int> counter{0};
    return prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace httpc::testing
