/*
 * Tests of the utility functions: bit scans, the elapsed-time delta, case-insensitive comparison,
 * in-place trimming, token lists, random bytes, paths, time strings and descriptor flags. Also
 * covered are the socket address helpers that parse, classify, fill and read addresses. Each case
 * checks exact results, including -1 or an empty result for null, too small or malformed input.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "evloop/SockUtils.h"
#include "evloop/Utils.h"

namespace evloop {
namespace {

TEST(UtilsTest, FindFirstSet) {
    EXPECT_EQ(find_first_set(uint32_t(1) << 31), 31);
    // Gives the zero-based index of the lowest set bit: 12 is binary 1100, so 2; zero has no set
    // bit and gives -1.
    EXPECT_EQ(find_first_set(uint32_t(12)), 2);
    EXPECT_EQ(find_first_set(uint32_t(0)), -1);
    EXPECT_EQ(find_first_set(uint64_t(1) << 63), 63);
    EXPECT_EQ(find_first_set(uint64_t(0)), -1);
}

TEST(UtilsTest, ElapsedDeltaResetsOnBackwardsClock) {
    int64_t last = 150;
    // The clock went back from 150 to 100, so the delta is 0 and last is reset to the new time.
    EXPECT_EQ(calc_time_elapse_delta_ms(100, last), 0);
    EXPECT_EQ(last, 100);
    EXPECT_EQ(calc_time_elapse_delta_ms(130, last), 30);
    // A normal step returns 30 and leaves last unchanged; only a backwards step rewrites it.
    EXPECT_EQ(last, 100);
}

TEST(UtilsTest, TickCountIsMonotonic) {
    int64_t a = get_tick_count_ms();
    int64_t b = get_tick_count_ms();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0);
}

TEST(UtilsTest, CaseInsensitiveEquality) {
    EXPECT_TRUE(is_equal("Hello", "hELLO"));
    EXPECT_FALSE(is_equal("Hello", "Hell"));
    EXPECT_TRUE(is_equal(std::string("abc"), "ABC"));
    EXPECT_TRUE(is_equal("ABC", std::string("abc")));
    EXPECT_FALSE(is_equal(std::string("abc"), std::string("abcd")));
    // With a count, only the first characters are compared: the first three match, the fourth (X
    // against y) does not.
    EXPECT_TRUE(is_equal("abcX", "ABCy", 3));
    EXPECT_FALSE(is_equal("abcX", "ABCy", 4));
}

TEST(UtilsTest, Trimming) {
    char text[] = "xxab";
    // trim_left returns a pointer past the leading characters, and a string made only of them
    // yields an empty string.
    EXPECT_STREQ(trim_left(text, 'x'), "ab");
    char all[] = "xxx";
    EXPECT_STREQ(trim_left(all, 'x'), "");
    char right[] = "abyy";
    EXPECT_STREQ(trim_right(right, 'y'), "ab");
    char span[] = "abzz|rest";
    // Trims backwards from the given end: the z's at index 2 and 3 go, and the string now ends at
    // index 2 whatever follows the bar.
    trim_right(span, span + 4, 'z');
    EXPECT_STREQ(span, "ab");
    std::string s = "xx";
    EXPECT_EQ(trim_right(s, 'x'), "");
    std::string t = "--a-b--";
    // The string overload changes t in place, so trim_right then starts from "a-b--".
    EXPECT_EQ(trim_left(t, '-'), "a-b--");
    EXPECT_EQ(trim_right(t, '-'), "a-b");
}

TEST(UtilsTest, TokenLists) {
    // Items match whole, case-insensitively, with spaces around them ignored; a prefix such as
    // "def" does not match.
    EXPECT_TRUE(contains_token("gzip, Deflate ,br", "deflate", ','));
    EXPECT_FALSE(contains_token("gzip, deflate", "def", ','));
    std::string text = "a; b ;c";
    EXPECT_TRUE(remove_token(text, "B", ';'));
    // The matched item is removed case-insensitively and the rest is joined again with ", ",
    // whatever separator the input used.
    EXPECT_EQ(text, "a, c");
    // An absent token returns false and leaves the text as it was.
    EXPECT_FALSE(remove_token(text, "z", ','));
    EXPECT_EQ(text, "a, c");
}

TEST(UtilsTest, RandomBytesFillWholeBuffer) {
    // 259 bytes is not a multiple of 4 or 64, so a partial tail must also be filled.
    std::vector<uint8_t> buffer(4 * 64 + 3, 0);
    EXPECT_EQ(generateRandomBytes(buffer.data(), static_cast<int>(buffer.size())), static_cast<int>(buffer.size()));
    int zeros = 0;
    for (uint8_t b : buffer) zeros += b == 0;
    EXPECT_LT(zeros, 30);  // 259 random bytes: about one zero expected
    std::vector<uint8_t> other(buffer.size(), 0);
    generateRandomBytes(other.data(), static_cast<int>(other.size()));
    EXPECT_NE(buffer, other);
}

TEST(UtilsTest, Paths) {
    std::string exe = getExecutablePath();
    ASSERT_FALSE(exe.empty());
    // The executable path is a directory, absolute and ending in a slash.
    EXPECT_EQ(exe.back(), '/');
    EXPECT_EQ(exe.front(), '/');
    EXPECT_EQ(getModuleFullPath(nullptr), "");
    std::string module = getCurrentModulePath();
    EXPECT_FALSE(module.empty());
    // The module path names a file, so it has no trailing slash.
    EXPECT_NE(module.back(), '/');
    // Linked statically into the test program: the module's directory is the program's.
    std::string lastPart = module.substr(module.rfind('/') + 1);
    EXPECT_NE(exe.find("/" + lastPart + "/"), std::string::npos) << module << " vs " << exe;
}

TEST(UtilsTest, TimeStrings) {
    WallTime t{std::chrono::microseconds(1234567)};
    // 1234567 microseconds is 1.234 s after the epoch; the UTC form keeps the milliseconds and
    // ends in Z.
    EXPECT_EQ(toString(t, true), "1970-01-01T00:00:01.234Z");
    std::string local = getDateTimeString(false);
    // Compared by length only, because local time ends in a numeric offset.
    EXPECT_EQ(local.size(), std::string("2026-12-11T07:05:32.045+0800").size());
    EXPECT_EQ(getDateTimeString(true).back(), 'Z');
}

TEST(UtilsTest, ThreadNameAndDescriptorFlags) {
    EXPECT_EQ(setCurrentThreadName("evloop-test"), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_EQ(set_nonblocking(fds[0]), 0);
    char c;
    // The pipe is empty, so a blocking read would hang; the non-blocking read fails at once.
    EXPECT_EQ(::read(fds[0], &c, 1), -1);  // would block: non-blocking now
    ::close(fds[0]);
    ::close(fds[1]);
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    EXPECT_EQ(set_tcpnodelay(sock), 0);
    ::close(sock);
}

TEST(SockUtilsTest, ParseAddress) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        uint16_t port;
    };
    // Brackets around an IPv6 host are dropped, and anything after the first slash is a path, so a
    // colon there is no port.
    for (const Case& c : {Case{"udp://[::1]:8080/x", "udp", "::1", 8080}, Case{"10.0.0.1/x", "", "10.0.0.1", 0},
                          Case{"http://example.org:81", "http", "example.org", 81},
                          Case{"example.org/a:b", "", "example.org", 0}, Case{"[fe80::1]", "", "fe80::1", 0}}) {
        char scheme[16];
        char host[64];
        // The 99 shows that a missing port is written as 0 rather than left as it was.
        uint16_t port = 99;
        ASSERT_EQ(ev_parse_address(c.text, scheme, sizeof(scheme), host, sizeof(host), &port), 0) << c.text;
        EXPECT_STREQ(scheme, c.scheme) << c.text;
        EXPECT_STREQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    char host[4];
    char scheme[8];
    uint16_t port;
    ASSERT_EQ(ev_parse_address("tcp://abcdef:1", scheme, sizeof(scheme), host, sizeof(host), &port), 0);
    // A four-byte host buffer keeps three characters and the terminator.
    EXPECT_STREQ(host, "abc");  // cut to the buffer
    // An opening bracket without its closing one is a parse error.
    EXPECT_EQ(ev_parse_address("[::1:80", scheme, sizeof(scheme), host, sizeof(host), &port), -1);
    EXPECT_EQ(ev_parse_address(nullptr, scheme, sizeof(scheme), host, sizeof(host), &port), -1);
    EXPECT_EQ(ev_parse_address("a", scheme, sizeof(scheme), nullptr, 0, &port), -1);
}

TEST(SockUtilsTest, AddressClassification) {
    EXPECT_TRUE(ev_is_ip_address("192.168.1.1"));
    EXPECT_TRUE(ev_is_ip_address("::1"));
    EXPECT_FALSE(ev_is_ip_address("example.org"));
    EXPECT_TRUE(ev_is_ipv6_address("fe80::1"));
    EXPECT_FALSE(ev_is_ipv6_address("10.0.0.1"));
    EXPECT_TRUE(ev_is_mcast_address("224.0.0.1"));
    EXPECT_TRUE(ev_is_mcast_address("239.255.255.250"));
    // Only a first octet from 224 to 239 is IPv4 multicast; ff02::1 is IPv6 multicast and
    // link-local fe80::1 is not.
    EXPECT_FALSE(ev_is_mcast_address("240.0.0.1"));
    EXPECT_TRUE(ev_is_mcast_address("ff02::1"));
    EXPECT_FALSE(ev_is_mcast_address("fe80::1"));
}

TEST(SockUtilsTest, SocketAddressRoundTrip) {
    struct addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_NUMERICHOST;
    struct sockaddr_storage storage {};
    ASSERT_EQ(ev_set_sock_addr("127.0.0.1", 8080, &hints, reinterpret_cast<sockaddr*>(&storage), sizeof(storage)), 0);
    // 16 is the size of sockaddr_in for an IPv4 address.
    EXPECT_EQ(ev_get_addr_length(storage), 16u);
    std::string host;
    uint16_t port = 0;
    ASSERT_EQ(ev_get_sock_addr(storage, host, &port), 0);
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(ev_set_addr_port(9090, storage), 0);
    char text[64];
    ASSERT_EQ(ev_get_sock_addr(storage, text, sizeof(text), &port), 0);
    EXPECT_EQ(port, 9090);
    struct sockaddr_in small {};
    // Four bytes cannot hold an IPv6 address, so the fill fails.
    EXPECT_EQ(ev_set_sock_addr("::1", 1, nullptr, reinterpret_cast<sockaddr*>(&small), 4), -1);
    struct sockaddr_storage unknown {};
    unknown.ss_family = AF_UNIX;
    // An unsupported family reports the whole storage size and cannot take a port.
    EXPECT_EQ(ev_get_addr_length(unknown), sizeof(sockaddr_storage));
    EXPECT_EQ(ev_set_addr_port(1, unknown), -1);
}

TEST(SockUtilsTest, ResolveNumericHosts) {
    char out[64];
    // A numeric host comes back unchanged.
    ASSERT_EQ(ev_resolve_2_ip("127.0.0.1", out, sizeof(out), 1), 0);
    EXPECT_STREQ(out, "127.0.0.1");
    EXPECT_EQ(ev_resolve_2_ip(nullptr, out, sizeof(out), 0), -1);
    EXPECT_EQ(ev_resolve_2_ip("127.0.0.1", nullptr, 0, 0), -1);
}

}  // namespace
}  // namespace evloop
