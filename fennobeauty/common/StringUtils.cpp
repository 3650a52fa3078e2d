/*
 * printf-style formatting and substring replacement on std::string.
 */
#include "common/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace FennoBeauty {

std::string StringUtils::Format(const char* format, ...) {
  if (!format) return {};
  va_list args;
  va_start(args, format);
  va_list copy;
  // The copy exists because the measuring vsnprintf consumes its va_list. The length excludes the
  // terminator, hence the +1 in the buffer size.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result;
  if (length >= 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    result.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);
  return result;
}

void StringUtils::ReplaceAll(std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return;
  for (size_t pos = text.find(search); pos != std::string::npos; pos = text.find(search)) {
    text.replace(pos, search.size(), replacement);
  }
}

void StringUtils::ReplaceAllDistinct(std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return;
  for (size_t pos = text.find(search); pos != std::string::npos;
       pos = text.find(search, pos + replacement.size())) {
    text.replace(pos, search.size(), replacement);
  }
}

}  // namespace FennoBeauty
