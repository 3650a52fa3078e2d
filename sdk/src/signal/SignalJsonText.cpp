/*
 * Checks texts from the signalling channel before they reach the parser, and reads typed values
 * out of the parsed tree. Every parseChannelJson overload ends in the string_view one with a key
 * path. That overload refuses a text by size, then by nesting depth, and only then hands it to
 * parseWithLongStrings. The short overloads pass an empty path and a throwaway view.
 */
#include "signal/SignalJsonText.h"

#include "common/KelvoLog.h"
#include "signal/SignalLongStrings.h"

#include <cstring>
#include <limits>

namespace kelvo {

std::string_view boundedText(const char* text, size_t maxBytes) {
  if (text == nullptr) {
    return {};
  }
  return std::string_view(text, strnlen(text, maxBytes));
}

// Brackets are counted only outside strings, and a closer lowers the depth with no floor; balance
// is the parser's to judge. Example: "[[1]]" with maxDepth 1 reaches depth 2 at the second '[' and
// is refused.
bool jsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // This moves i to the closing quote, so the loop's ++i resumes just past the string and
      // brackets inside it never count.
      i = jsonStringEnd(text, i);
      if (i == std::string_view::npos) {
        return true;  // an unterminated string holds the rest
      }
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

nlohmann::json parseChannelJson(const char* text, const char* entry) {
  std::string_view unused;
  return parseChannelJson(text, entry, {}, unused);
}

nlohmann::json parseChannelJson(std::string_view text, const char* entry) {
  std::string_view unused;
  return parseChannelJson(text, entry, {}, unused);
}

nlohmann::json parseChannelJson(const char* text, const char* entry, JsonKeyPath keptPath, std::string_view& keptRaw) {
  keptRaw = {};
  if (text == nullptr) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  // Reading one byte past the limit is enough to spot an oversized text without scanning an
  // unbounded buffer to its NUL.
  const std::string_view bounded = boundedText(text, kMaxChannelTextBytes + 1);
  if (bounded.size() > kMaxChannelTextBytes) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " text above " << kMaxChannelTextBytes << " bytes refused";
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return parseChannelJson(bounded, entry, keptPath, keptRaw);
}

nlohmann::json parseChannelJson(std::string_view text, const char* entry, JsonKeyPath keptPath,
                                std::string_view& keptRaw) {
  keptRaw = {};
  if (text.size() > kMaxChannelTextBytes) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " text above " << kMaxChannelTextBytes << " bytes refused";
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  if (!jsonNestingWithin(text, kMaxChannelJsonDepth)) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " text nested deeper than " << kMaxChannelJsonDepth
                        << " levels refused";
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return parseWithLongStrings(text, keptPath, keptRaw);
}

bool readJsonInt64(const nlohmann::json& value, int64_t& out) {
  // Unsigned is tested first because nlohmann also reports an unsigned number as an integer, and
  // reading one above INT64_MAX as int64_t would wrap. Example: 9223372036854775808 is refused
  // here.
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return false;
    }
    out = static_cast<int64_t>(number);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<int64_t>();
    return true;
  }
  return false;
}

bool readJsonInt32(const nlohmann::json& value, int32_t& out) {
  int64_t number = 0;
  // The int64 result is range-checked before narrowing: 2147483648 fails and -2147483648 passes.
  if (!readJsonInt64(value, number) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(number);
  return true;
}

std::vector<std::string> jsonStringElements(nlohmann::json&& array, size_t& skipped) {
  std::vector<std::string> strings;
  skipped = 0;
  strings.reserve(array.size());
  for (nlohmann::json& element : array) {
    if (element.is_string()) {
      // get_ref yields the stored string itself, so moving from it avoids a copy and leaves an
      // empty string in the array.
      strings.push_back(std::move(element.get_ref<std::string&>()));
    } else {
      ++skipped;
    }
  }
  return strings;
}

std::string compactJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kelvo
