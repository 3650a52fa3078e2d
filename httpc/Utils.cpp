/*
 * Splits raw header text into lines and trims names and values. The char* helpers cut in place by
 * writing a terminator, while the std::string helpers erase only the space character, so a tab
 * survives them.
 */
#include "httpc/Utils.h"

#include <cctype>
#include <cstring>

namespace httpc::utils {

bool get_line(const char*& cursor, const char* end, const char*& lineBegin, const char*& lineEnd) {
    if (cursor >= end) return false;
    const char* newline = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
    // Text after the last '\n' is never returned: for "a\r\nb" the first call yields "a" and the
    // next call returns false.
    if (!newline) return false;
    lineBegin = cursor;
    lineEnd = newline;
    if (lineEnd > lineBegin && lineEnd[-1] == '\r') --lineEnd;
    cursor = newline + 1;
    return true;
}

char* trim_left(char* text) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

char* trim_right(char* text) {
    return trim_right(text, text + std::strlen(text));
}

char* trim_right(char* begin, char* end) {
    char* last = end;
    while (last > begin && std::isspace(static_cast<unsigned char>(last[-1]))) --last;
    if (last != end) *last = '\0';  // never writes at end itself, which may lie past the buffer
    return begin;
}

std::string& trim_left(std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // A string of nothing but spaces becomes empty.
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

std::string& trim_right(std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

}  // namespace httpc::utils
