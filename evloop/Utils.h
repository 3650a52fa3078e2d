// Small helpers of the event-loop library: bit search, tick counts, descriptors, thread names,
// case-insensitive text, trimming, token lists, random bytes, module paths and time strings.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace evloop {

// Index of the lowest set bit; -1 for 0.
int find_first_set(uint32_t value);
int find_first_set(uint64_t value);

// Milliseconds of the monotonic clock.
int64_t get_tick_count_ms();

// now - last when now is not before last; otherwise last := now and 0.
int64_t calc_time_elapse_delta_ms(int64_t now, int64_t& last);

int set_nonblocking(int fd);
int set_tcpnodelay(int fd);
int setCurrentThreadName(const char* name);

// Case-insensitive comparison of two texts.
bool is_equal(const char* a, const char* b);
bool is_equal(const std::string& a, const char* b);
bool is_equal(const char* a, const std::string& b);
bool is_equal(const std::string& a, const std::string& b);
// Case-insensitive comparison of the first n characters.
bool is_equal(const char* a, const char* b, size_t n);

char* trim_left(char* text, char c);
char* trim_right(char* text, char c);
char* trim_right(char* begin, char* end, char c);
std::string& trim_left(std::string& text, char c);
std::string& trim_right(std::string& text, char c);

// Token lists: pieces separated by a delimiter, compared trimmed of spaces and case-insensitively.
bool contains_token(const std::string& text, const std::string& token, char delimiter);
bool remove_token(std::string& text, const std::string& token, char delimiter);

// Fills the buffer with pseudo-random bytes seeded from /dev/urandom; returns length.
int generateRandomBytes(uint8_t* buffer, int length);

std::string getExecutablePath();
std::string getModuleFullPath(const void* address);
std::string getCurrentModulePath();

using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
// "%FT%T.mmm" followed by "Z" (utc) or the local "%z" offset.
std::string toString(WallTime time, bool utc);
std::string getDateTimeString(bool utc);

}  // namespace evloop
