// The message lists of a snapshot read straight from the raw (escaped) text of its "messages"
// string, which holds a JSON object of lists: {"resource": [text, ...], "object": [text, ...]}.
//
// check() reads the whole text once and takes or refuses it as the JSON parser would, noting where
// each top-level value starts; nothing is decoded but the top-level keys. readStringList() then
// decodes the string elements of one list in order and hands them over in chunks, so the receiver
// can apply the first chunk while the rest is still being read.
#pragma once

#include "signal/EscapedJsonReader.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class EscapedSnapshotLists {
 public:
  enum class Check { kJson, kNotJson, kTooDeep };
  using ChunkSink = std::function<void(std::vector<std::string>)>;

  // raw: the bytes between the quotes of a string that passed checkJsonString; it must outlive this.
  explicit EscapedSnapshotLists(std::string_view raw) : reader_(raw) {}

  // Reads the whole text: kJson when the JSON parser would take it, kTooDeep when an array or
  // object opens more than maxDepth levels deep.
  Check check(int maxDepth);

  // After a check that gave kJson: whether the text is an object, how many distinct keys it has,
  // and where the value under a key starts (the last one, when a key repeats).
  bool isObject() const { return isObject_; }
  size_t keyCount() const { return values_.size(); }
  std::optional<size_t> valueAt(std::string_view key) const;

  // Reads the array that starts at `at` (from valueAt): its string elements go to `hand` in order,
  // at most chunkSize at a time (an empty list as one empty chunk); other elements are counted in
  // skipped. False when the value there is not an array.
  bool readStringList(size_t at, size_t chunkSize, const ChunkSink& hand, size_t& skipped);

 private:
  // Each reads one value from the reader (the opening quote of a string already taken); depth is
  // the number of arrays and objects around it. `out`, when given, takes the decoded string.
  bool readValue(int depth);
  bool readObject(int depth);
  bool readArray(int depth);
  // The items of an object or array up to `close`, each read by readItem.
  bool readContainer(int depth, char close, bool (EscapedSnapshotLists::*readItem)(int));
  // One "key": value of an object; the keys of the top-level object are noted with where their
  // values start.
  bool readMember(int depth);
  bool readString(std::string* out);
  bool readEscape(std::string* out);
  bool readNumber();
  bool readLiteral(std::string_view word);
  bool skipByteOrderMark();
  void skipSpace();

  EscapedJsonReader reader_;
  int maxDepth_ = 0;
  bool tooDeep_ = false;
  bool isObject_ = false;
  std::map<std::string, size_t, std::less<>> values_;
};

}  // namespace kelvo
