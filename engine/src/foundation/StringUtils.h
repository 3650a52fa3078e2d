// String helpers: trimming a repeated character and SHA-1 as hexadecimal text.
#pragma once

#include <string>

namespace orvane {

// Remove every leading / trailing occurrence of c, in place.
std::string& trim_left(std::string& text, char c);
std::string& trim_right(std::string& text, char c);
// SHA-1 of the bytes as 40 lower-case hexadecimal digits (names the resource cache's files).
std::string sha1(const std::string& data);
// A URL as it may appear in a log line: without user name and password, query and fragment,
// which may carry credentials.
std::string urlForLog(const std::string& url);

}  // namespace orvane
