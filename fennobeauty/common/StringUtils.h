#pragma once
#include <string>

namespace FennoBeauty {

struct StringUtils {
  // printf-style formatting of any length; empty for a null format or a formatting error.
  static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Replaces until no occurrence is left (each search restarts at the beginning). `search` must not be
  // empty and `replacement` must not contain it.
  static void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement);
  // Replaces every occurrence present before the call exactly once.
  static void ReplaceAllDistinct(std::string& text, const std::string& search, const std::string& replacement);
};

}  // namespace FennoBeauty
