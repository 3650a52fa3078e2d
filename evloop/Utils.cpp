/*
 * Low-level helpers for the loop. They cover bit scans, a monotonic millisecond tick, socket and
 * descriptor options, case-insensitive comparisons, in-place trimming, delimiter-separated token
 * lists, random bytes, executable and module paths, and formatting of wall-clock time.
 */
#include "evloop/Utils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace evloop {

// Gives the index of the lowest set bit, for example 0x28 gives 3. Zero returns -1 because ctz is
// undefined on zero.
int find_first_set(uint32_t value) { return value == 0 ? -1 : __builtin_ctz(value); }

int find_first_set(uint64_t value) { return value == 0 ? -1 : __builtin_ctzll(value); }

// Steady-clock nanoseconds are truncated to whole milliseconds, so the value never goes back with
// wall-clock changes.
int64_t get_tick_count_ms() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return ns.count() / 1000000;
}

// When now is not earlier than last, the difference is returned and last is left unchanged. When
// now is earlier, last is moved back to now and 0 is returned.
int64_t calc_time_elapse_delta_ms(int64_t now, int64_t& last) {
    if (now >= last) return now - last;
    last = now;
    return 0;
}

// Keeps the descriptor's existing flags, adds O_NONBLOCK and O_ASYNC, and returns 0 whatever fcntl
// reports.
int set_nonblocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK | O_ASYNC);
    return 0;
}

int set_tcpnodelay(int fd) {
    int on = 1;
    return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

int setCurrentThreadName(const char* name) { return ::prctl(PR_SET_NAME, name, 0, 0, 0); }

// Two null pointers compare equal, while one null and one non-null do not.
bool is_equal(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return ::strcasecmp(a, b) == 0;
}

bool is_equal(const std::string& a, const char* b) { return is_equal(a.c_str(), b); }

bool is_equal(const char* a, const std::string& b) { return is_equal(a, b.c_str()); }

// Sizes are compared first, so "ab" and "ABC" are unequal even though their first two characters
// match.
bool is_equal(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Compares at most n characters, so "abcX" and "ABCy" with n = 3 are equal.
bool is_equal(const char* a, const char* b, size_t n) {
    if (a == nullptr || b == nullptr) return a == b;
    return ::strncasecmp(a, b, n) == 0;
}

char* trim_left(char* text, char c) {
    while (*text != '\0' && *text == c) ++text;
    return text;
}

char* trim_right(char* text, char c) { return trim_right(text, text + std::strlen(text), c); }

// Walks back from end over trailing c characters and writes a terminator at the first of them, so
// "ab  " becomes "ab". Nothing is written when there is no trailing c.
char* trim_right(char* begin, char* end, char c) {
    char* p = end;
    while (p > begin && p[-1] == c) --p;
    if (p != end) *p = '\0';
    return begin;
}

// When every character is c, npos makes the whole string be erased, so "   " becomes empty.
std::string& trim_left(std::string& text, char c) {
    size_t pos = text.find_first_not_of(c);
    text.erase(0, pos == std::string::npos ? text.size() : pos);
    return text;
}

std::string& trim_right(std::string& text, char c) {
    size_t pos = text.find_last_not_of(c);
    text.erase(pos == std::string::npos ? 0 : pos + 1);
    return text;
}

namespace {

// Empty pieces are kept. For example, "a,,b" gives "a", "" and "b", and an empty text gives one
// empty piece.
std::vector<std::string> splitTrimmed(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(delimiter, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        trim_left(piece, ' ');
        trim_right(piece, ' ');
        pieces.push_back(std::move(piece));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

}  // namespace

bool contains_token(const std::string& text, const std::string& token, char delimiter) {
    for (const auto& piece : splitTrimmed(text, delimiter)) {
        if (is_equal(piece, token)) return true;
    }
    return false;
}

// The text is always rewritten with ", " between pieces, whatever the delimiter and whether or not
// anything was removed. For example, "a;b" with ';' and token "c" becomes "a, b".
bool remove_token(std::string& text, const std::string& token, char delimiter) {
    bool removed = false;
    std::string joined;
    for (const auto& piece : splitTrimmed(text, delimiter)) {
        if (is_equal(piece, token)) {
            removed = true;
            continue;
        }
        if (!joined.empty()) joined += ", ";
        joined += piece;
    }
    text = joined;
    return removed;
}

// The seed is reduced modulo 2^31-1, and a zero seed becomes 1. Each word is two 16-bit draws. For
// a length of 10 there are 2 full words, then the first 2 bytes of a third word in memory order.
int generateRandomBytes(uint8_t* buffer, int length) {
    std::random_device device("/dev/urandom");
    uint32_t seed = device() % 2147483647u;
    std::minstd_rand engine(seed == 0 ? 1 : seed);
    std::uniform_int_distribution<uint32_t> half(0, 0xFFFF);
    auto nextWord = [&]() {
        uint32_t high = half(engine);
        uint32_t low = half(engine);
        return (high << 16) | low;
    };
    int full = length / 4;
    for (int i = 0; i < full; ++i) {
        uint32_t word = nextWord();
        std::memcpy(buffer + i * 4, &word, 4);
    }
    int rest = length % 4;
    if (rest > 0) {
        uint32_t word = nextWord();
        std::memcpy(buffer + full * 4, &word, rest);
    }
    return length;
}

// readlink does not terminate the buffer, so only n bytes are used. The result keeps its trailing
// slash, for example "/opt/x/bin/", and is "./" on failure.
std::string getExecutablePath() {
    char target[1024];
    ssize_t n = ::readlink("/proc/self/exe", target, sizeof(target));
    if (n <= 0) return "./";
    std::string path(target, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string getModuleFullPath(const void* address) {
    if (address == nullptr) return {};
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

// Passes this function's own address, so the path is that of the binary or shared object
// containing this code. Unlike getExecutablePath, the result has no trailing slash.
std::string getCurrentModulePath() {
    std::string full = getModuleFullPath(reinterpret_cast<const void*>(&getCurrentModulePath));
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

// Division truncates toward zero, so negative times are corrected. For -1500 µs, seconds is 0 and
// millis is -1, which turns into 999 ms and -1 s.
std::string toString(WallTime time, bool utc) {
    auto micros = time.time_since_epoch().count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    int millis = static_cast<int>((micros % 1000000) / 1000);
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm parts{};
    if (utc) {
        ::gmtime_r(&seconds, &parts);
    } else {
        ::localtime_r(&seconds, &parts);
    }
    char stamp[64];
    // Builds the date "%F", a "T", the time "%T" and a dot, then appends three-digit milliseconds
    // and either "Z" or the numeric local offset, such as "+0100".
    size_t n = std::strftime(stamp, sizeof(stamp), "%FT%T.", &parts);
    std::snprintf(stamp + n, sizeof(stamp) - n, "%03d", millis);
    std::string text = stamp;
    if (utc) {
        text += 'Z';
    } else {
        char zone[16];
        std::strftime(zone, sizeof(zone), "%z", &parts);
        text += zone;
    }
    return text;
}

std::string getDateTimeString(bool utc) {
    return toString(std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()), utc);
}

}  // namespace evloop
