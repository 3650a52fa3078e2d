/*
 * Checks and reads a snapshot's message lists across two layers at once. The reader undoes the
 * escapes of the outer string, and the functions here parse the JSON text those bytes form,
 * following the JSON parser's rules for numbers, literals, spaces and a byte order mark. check()
 * walks the whole text once by recursive descent and records where each top-level value begins.
 * readStringList() later seeks to one of those positions and decodes only that list's strings.
 * Both share the reader, so each seeks before it reads.
 */
#include "signal/EscapedSnapshotLists.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace kelvo {

namespace {

constexpr int kEnd = EscapedJsonReader::kEnd;

bool isJsonSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes that may appear in a number. The run is gathered greedily and its form is checked
// afterwards, so "01" or "1e" is refused as a whole.
bool isNumberByte(int c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// The digits from `at`; false when there is none.
bool skipDigits(const std::string& text, size_t& at) {
  const size_t from = at;
  while (at < text.size() && isDigit(text[at])) {
    ++at;
  }
  return at > from;
}

// JSON's number form: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool hasNumberForm(const std::string& text) {
  size_t at = 0;
  if (at < text.size() && text[at] == '-') {
    ++at;
  }
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!skipDigits(text, at)) {
    return false;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!skipDigits(text, at)) {
      return false;
    }
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      ++at;
    }
    if (!skipDigits(text, at)) {
      return false;
    }
  }
  return at == text.size();
}

// The JSON parser refuses a number whose value is beyond a double's range; it reads numbers in the
// C locale's form whatever the process's locale is.
bool isFiniteNumber(const std::string& text) {
  // The locale is made once for the process. strtod_l with it reads "1.5" the same way under any
  // locale, and "1e400", which has number form, gives infinity and is refused.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return std::isfinite(strtod_l(text.c_str(), nullptr, cLocale));
}

bool isHighSurrogateEscape(const char* hex) {
  const char first = hex[0];
  const char second = hex[1];
  return (first == 'd' || first == 'D') &&
         ((second >= '8' && second <= '9') || (second >= 'a' && second <= 'b') || (second >= 'A' && second <= 'B'));
}

}  // namespace

EscapedSnapshotLists::Check EscapedSnapshotLists::check(int maxDepth) {
  maxDepth_ = maxDepth;
  tooDeep_ = false;
  values_.clear();
  reader_.seek(0);
  if (!skipByteOrderMark()) {
    return Check::kNotJson;
  }
  skipSpace();
  isObject_ = reader_.peek() == '{';
  // The top-level value is at depth 0 and each container adds one, so the members of the top-level
  // object see depth 1, where readMember records keys.
  bool taken = readValue(0);
  if (taken) {
    skipSpace();
    taken = reader_.peek() == kEnd;
  }
  if (!taken) {
    values_.clear();
    isObject_ = false;
    return tooDeep_ ? Check::kTooDeep : Check::kNotJson;
  }
  return Check::kJson;
}

std::optional<size_t> EscapedSnapshotLists::valueAt(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool EscapedSnapshotLists::readStringList(size_t at, size_t chunkSize, const ChunkSink& hand, size_t& skipped) {
  skipped = 0;
  reader_.seek(at);
  if (reader_.next() != '[') {
    return false;
  }
  std::vector<std::string> chunk;
  chunk.reserve(chunkSize);
  bool handed = false;
  size_t lastSize = 0;
  skipSpace();
  if (reader_.peek() == ']') {
    reader_.next();
  } else {
    while (true) {
      skipSpace();
      if (reader_.peek() == '"') {
        reader_.next();
        std::string element;
        // The elements of one list tend to be alike in size: room for a little more than the last
        // one spares most of them a second allocation twice the size.
        element.reserve(lastSize + lastSize / 16);
        if (!readString(&element)) {
          break;
        }
        lastSize = element.size();
        chunk.push_back(std::move(element));
        if (chunk.size() >= chunkSize) {
          hand(std::move(chunk));
          handed = true;
          chunk = {};
          chunk.reserve(chunkSize);
        }
      } else if (readValue(2)) {
        ++skipped;
      } else {
        break;
      }
      skipSpace();
      if (reader_.next() != ',') {
        break;  // the closing bracket (the text was checked)
      }
    }
  }
  // Example: seven strings with chunkSize 3 go out as 3, 3, then 1 here. Six strings go out as 3
  // and 3 with nothing more. An empty list goes out as one empty chunk.
  if (!chunk.empty() || !handed) {
    hand(std::move(chunk));
  }
  return true;
}

bool EscapedSnapshotLists::readValue(int depth) {
  switch (reader_.peek()) {
    case '{':
      return readObject(depth + 1);
    case '[':
      return readArray(depth + 1);
    case '"':
      reader_.next();
      return readString(nullptr);
    case 't':
      return readLiteral("true");
    case 'f':
      return readLiteral("false");
    case 'n':
      return readLiteral("null");
    default:
      return readNumber();
  }
}

bool EscapedSnapshotLists::readObject(int depth) { return readContainer(depth, '}', &EscapedSnapshotLists::readMember); }

bool EscapedSnapshotLists::readArray(int depth) { return readContainer(depth, ']', &EscapedSnapshotLists::readValue); }

bool EscapedSnapshotLists::readContainer(int depth, char close, bool (EscapedSnapshotLists::*readItem)(int)) {
  // With maxDepth 1 the top-level object passes, but a list inside it, at depth 2, sets tooDeep_,
  // which check reports as kTooDeep.
  if (depth > maxDepth_) {
    tooDeep_ = true;
    return false;
  }
  reader_.next();
  skipSpace();
  if (reader_.peek() == static_cast<unsigned char>(close)) {
    reader_.next();
    return true;
  }
  while (true) {
    if (!(this->*readItem)(depth)) {
      return false;
    }
    skipSpace();
    const int c = reader_.next();
    if (c == static_cast<unsigned char>(close)) {
      return true;
    }
    if (c != ',') {
      return false;
    }
    // After a comma another item must follow, so a trailing comma is refused: a "]" reaches
    // readNumber and fails, and a "}" fails readMember's quote test.
    skipSpace();
  }
}

bool EscapedSnapshotLists::readMember(int depth) {
  if (reader_.next() != '"') {
    return false;
  }
  std::string key;
  // Only top-level keys are decoded; deeper keys are scanned without building a string.
  if (!readString(depth == 1 ? &key : nullptr)) {
    return false;
  }
  skipSpace();
  if (reader_.next() != ':') {
    return false;
  }
  skipSpace();
  if (depth == 1) {
    // position() is read after the spaces, so it points at the value's first byte. A repeated key
    // overwrites its entry, leaving the last one.
    values_[std::move(key)] = reader_.position();
  }
  return readValue(depth);
}

bool EscapedSnapshotLists::readString(std::string* out) {
  while (true) {
    // Raw bytes between escapes stand for themselves, and the check let none of them be a quote,
    // a control character or bad UTF-8: they are taken as one run.
    const std::string_view run = reader_.plainRun();
    if (!run.empty()) {
      if (out != nullptr) {
        out->append(run);
      }
      reader_.skipPlain(run.size());
      continue;
    }
    // The bytes here come from the outer string's escapes. A decoded quote closes the inner
    // string, and a decoded backslash opens an inner escape. A control byte, such as one from an
    // outer "\n", is refused because JSON requires it escaped.
    const int c = reader_.next();
    if (c == '"') {
      return true;
    }
    if (c == kEnd || c < 0x20) {
      return false;
    }
    if (c == '\\') {
      if (!readEscape(out)) {
        return false;
      }
    } else if (out != nullptr) {
      out->push_back(static_cast<char>(c));
    }
  }
}

bool EscapedSnapshotLists::readEscape(std::string* out) {
  // The escape's text ("\\n", "\\u00e9", or a surrogate pair's two), decoded as any escape is.
  char text[12] = {'\\'};
  size_t size = 1;
  const auto take = [&](size_t count) {
    for (size_t k = 0; k < count; ++k) {
      const int c = reader_.next();
      if (c == kEnd) {
        return false;
      }
      text[size++] = static_cast<char>(c);
    }
    return true;
  };
  if (!take(1)) {
    return false;
  }
  if (text[1] == '"' || text[1] == '\\') {  // most escapes in a message text
    if (out != nullptr) {
      out->push_back(text[1]);
    }
    return true;
  }
  if (text[1] == 'u' && (!take(4) || (isHighSurrogateEscape(text + 2) && !take(6)))) {
    return false;
  }
  char bytes[kMaxEscapeBytes];
  size_t at = 0;
  const size_t decoded = decodeJsonEscape(std::string_view(text, size), at, bytes);
  // The decoder must use the whole escape text; a byte left over means the text was not one
  // escape.
  if (decoded == 0 || at != size) {
    return false;
  }
  if (out != nullptr) {
    out->append(bytes, decoded);
  }
  return true;
}

bool EscapedSnapshotLists::readNumber() {
  std::string number;
  while (isNumberByte(reader_.peek())) {
    number.push_back(static_cast<char>(reader_.next()));
  }
  return hasNumberForm(number) && isFiniteNumber(number);
}

bool EscapedSnapshotLists::readLiteral(std::string_view word) {
  for (const char expected : word) {
    if (reader_.next() != static_cast<unsigned char>(expected)) {
      return false;
    }
  }
  return true;
}

// The JSON parser skips a UTF-8 byte order mark at the start of its text.
bool EscapedSnapshotLists::skipByteOrderMark() {
  if (reader_.peek() != 0xEF) {
    return true;
  }
  reader_.next();
  return reader_.next() == 0xBB && reader_.next() == 0xBF;
}

void EscapedSnapshotLists::skipSpace() {
  while (isJsonSpace(reader_.peek())) {
    reader_.next();
  }
}

}  // namespace kelvo
