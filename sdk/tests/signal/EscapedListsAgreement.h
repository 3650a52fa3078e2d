// Whether EscapedSnapshotLists reads a raw messages text as the JSON parser reads the decoded text:
// the same refusals, the same keys, and for "resource" and "object" the same string elements in
// order, the same count of other elements and a chunk count that covers them. Shared by the tests
// and the fuzz harness.
#pragma once

#include "signal/EscapedSnapshotLists.h"
#include "signal/SignalJsonText.h"
#include "signal/SignalLongStrings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::testing {

// Empty when they agree, else what differs. `raw` must pass checkJsonString.
inline std::string escapedListsDisagreement(std::string_view raw, size_t chunkSize = 2) {
  std::string text;
  if (!decodeJsonString(raw, text)) {
    return "the raw text does not decode";
  }
  EscapedSnapshotLists lists(raw);
  const EscapedSnapshotLists::Check check = lists.check(kMaxChannelJsonDepth);
  if (text.find('\0') != std::string::npos) {
    // The parser ends its input at a NUL (an escaped \u0000 decodes to one) and takes what stood
    // before it; a NUL is no JSON anywhere, so the reader must refuse the text.
    return check == EscapedSnapshotLists::Check::kJson ? "taken, though it holds a NUL" : "";
  }
  const nlohmann::json parsed = parseChannelJson(std::string_view(text), "agreement");
  if (parsed.is_discarded()) {
    if (check == EscapedSnapshotLists::Check::kJson) {
      return "taken, the parser refuses it";
    }
    const bool tooDeep = !jsonNestingWithin(text, kMaxChannelJsonDepth);
    if (!tooDeep || check == EscapedSnapshotLists::Check::kTooDeep) {
      return (check == EscapedSnapshotLists::Check::kTooDeep) == tooDeep ? "" : "too deep, unlike the parser";
    }
    // The parser's depth check reads the whole text first; the reader stops at the first fault, so
    // it may refuse a text for its syntax before it gets too deep. Right when the text is no JSON
    // at any depth.
    return nlohmann::json::accept(text) ? "refused as no JSON, though it is JSON only too deep" : "";
  }
  if (check != EscapedSnapshotLists::Check::kJson) {
    return "refused, the parser takes it";
  }
  if (lists.isObject() != parsed.is_object()) {
    return "object or not, unlike the parser";
  }
  if (!parsed.is_object()) {
    return "";
  }
  if (lists.keyCount() != parsed.size()) {
    return "key count differs";
  }
  for (const char* key : {"resource", "object"}) {
    const auto found = parsed.find(key);
    const std::optional<size_t> at = lists.valueAt(key);
    if (at.has_value() != (found != parsed.end())) {
      return std::string(key) + ": found or not, unlike the parser";
    }
    if (!at) {
      continue;
    }
    std::vector<std::string> read;
    size_t calls = 0;
    size_t skipped = 0;
    const bool isArray = lists.readStringList(
        *at, chunkSize,
        [&](std::vector<std::string> chunk) {
          ++calls;
          if (chunk.size() > chunkSize) {
            calls = SIZE_MAX;
          }
          read.insert(read.end(), chunk.begin(), chunk.end());
        },
        skipped);
    if (isArray != found->is_array()) {
      return std::string(key) + ": array or not, unlike the parser";
    }
    if (!isArray) {
      continue;
    }
    size_t expectedSkipped = 0;
    if (read != jsonStringElements(nlohmann::json(*found), expectedSkipped)) {
      return std::string(key) + ": the strings differ";
    }
    if (skipped != expectedSkipped) {
      return std::string(key) + ": the count of other elements differs";
    }
    const size_t expectedCalls = read.empty() ? 1 : (read.size() + chunkSize - 1) / chunkSize;
    if (calls != expectedCalls) {
      return std::string(key) + ": the chunks are not the fewest that hold the list";
    }
  }
  return "";
}

}  // namespace kelvo::testing
