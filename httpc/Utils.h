#pragma once
// Small text helpers of the HTTP client.
#include <string>

namespace httpc::utils {

// Reads one '\n'-terminated line at cursor: false when none is complete. The line excludes
// the '\n' and a '\r' just before it; the cursor moves past the '\n'.
bool get_line(const char*& cursor, const char* end, const char*& lineBegin, const char*& lineEnd);

// White space as isspace() sees it.
char* trim_left(char* text);
char* trim_right(char* text);
char* trim_right(char* begin, char* end);

// The space character only.
std::string& trim_left(std::string& text);
std::string& trim_right(std::string& text);

}  // namespace httpc::utils
