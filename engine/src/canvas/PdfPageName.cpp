#include "canvas/PdfPageName.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "whiteboard_";

bool lineTerminator(char c) { return c == '\n' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

struct Match {
  std::string_view document;
  std::string_view page;
};

// The first match of the pattern "whiteboard_(.*)_(\d+)." searched anywhere in the path, with the
// regular expression's greedy choices: the document part as long as possible (no line breaks), then
// the page digits as many as leave one more character after them.
bool findPageName(std::string_view path, Match& m) {
  for (size_t s = path.find(kPrefix); s != std::string_view::npos; s = path.find(kPrefix, s + 1)) {
    const size_t p = s + kPrefix.size();
    size_t runEnd = p;
    while (runEnd < path.size() && !lineTerminator(path[runEnd])) ++runEnd;
    for (size_t u = runEnd; u-- > p;) {
      if (path[u] != '_') continue;
      const size_t q = u + 1;
      size_t d = 0;
      while (q + d < path.size() && digit(path[q + d])) ++d;
      if (d == 0) continue;
      if (q + d < path.size() && !lineTerminator(path[q + d])) {
        m = {path.substr(p, u - p), path.substr(q, d)};
        return true;
      }
      if (d >= 2) {
        m = {path.substr(p, u - p), path.substr(q, d - 1)};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

PdfPageName pdfPageFromPath(const std::string& path) {
  PdfPageName result;
  Match m;
  if (!findPageName(path, m) || m.document == "snapshot") return result;
  int32_t page = 0;
  const auto [end, ec] = std::from_chars(m.page.data(), m.page.data() + m.page.size(), page);
  if (ec != std::errc() || end != m.page.data() + m.page.size()) {
    result.valid = false;
    return result;
  }
  result.page = static_cast<uint32_t>(page);
  return result;
}
