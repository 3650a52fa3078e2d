#include "signal/SignalLongStrings.h"

#include "codes/KelvoTextChecks.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace kelvo {

namespace {

constexpr size_t kNotFound = std::string_view::npos;

// A string value lifted out of the text: its place among the text's string values (keys are not
// counted) and its raw bytes.
struct LongString {
  size_t valueIndex = 0;
  std::string_view raw;
};

// The text with each long string value replaced by "", and what was lifted, in text order.
struct LiftedText {
  std::string skeleton;
  std::vector<LongString> lifted;
};

// True when the next character after `at` that is not JSON whitespace is ':' (the string was a key).
bool colonFollows(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
    ++at;
  }
  return at < text.size() && text[at] == ':';
}

LiftedText liftLongStrings(std::string_view text) {
  LiftedText out;
  size_t copiedUpTo = 0;
  size_t values = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') {
      continue;
    }
    const size_t close = jsonStringEnd(text, i);
    if (close == kNotFound) {
      break;  // an unterminated string: left in place for the parser to refuse
    }
    if (!colonFollows(text, close + 1)) {
      const size_t index = values++;
      if (close - i - 1 >= kLiftedStringBytes) {
        out.lifted.push_back({index, text.substr(i + 1, close - i - 1)});
        out.skeleton.append(text.substr(copiedUpTo, i - copiedUpTo)).append("\"\"");
        copiedUpTo = close + 1;
      }
    }
    i = close;
  }
  if (!out.lifted.empty()) {
    out.skeleton.append(text.substr(copiedUpTo));
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits after "\u" at raw[at]; false when they are not there.
bool readUnicodeEscape(std::string_view raw, size_t at, uint32_t& unit) {
  if (at + 6 > raw.size() || raw[at] != '\\' || raw[at + 1] != 'u') {
    return false;
  }
  unit = 0;
  for (size_t k = at + 2; k < at + 6; ++k) {
    const int digit = hexDigit(raw[k]);
    if (digit < 0) {
      return false;
    }
    unit = unit * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// True when a byte of the 8 in `word` is below 0x20, 0x80 or above, a quote or a backslash: one
// that does not stand for itself in a JSON string.
bool holdsNonPlainByte(uint64_t word) {
  constexpr uint64_t kOnes = ~uint64_t{0} / 255;
  constexpr uint64_t kHighBits = kOnes * 0x80;
  const auto holdsZero = [](uint64_t v) { return ((v - kOnes) & ~v & kHighBits) != 0; };
  const bool belowSpace = ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
  return belowSpace || (word & kHighBits) != 0 || holdsZero(word ^ (kOnes * '"')) || holdsZero(word ^ (kOnes * '\\'));
}

// The end of the run of printable ASCII bytes other than quote and backslash that starts at
// `from`, read eight bytes at a time: most of a long string is such a run.
size_t plainAsciiEnd(std::string_view raw, size_t from) {
  size_t end = from;
  while (end + sizeof(uint64_t) <= raw.size()) {
    uint64_t word = 0;
    std::memcpy(&word, raw.data() + end, sizeof word);
    if (holdsNonPlainByte(word)) {
      break;
    }
    end += sizeof word;
  }
  while (end < raw.size()) {
    const auto c = static_cast<unsigned char>(raw[end]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
      break;
    }
    ++end;
  }
  return end;
}

// Takes the decoded bytes and throws them away: a check of a string with no copy of it.
struct DiscardingOutput {
  void push_back(char) {}
  void append(std::string_view) {}
};

template <typename Out>
void appendUtf8(uint32_t code, Out& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Decodes the escape at raw[i] (a backslash); advances i past it.
template <typename Out>
bool decodeEscape(std::string_view raw, size_t& i, Out& out) {
  if (i + 1 >= raw.size()) {
    return false;
  }
  static constexpr std::string_view kFrom = "\"\\/bfnrt";
  static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
  if (const size_t simple = kFrom.find(raw[i + 1]); simple != kNotFound) {
    out.push_back(kTo[simple]);
    i += 2;
    return true;
  }
  uint32_t unit = 0;
  if (!readUnicodeEscape(raw, i, unit)) {
    return false;
  }
  i += 6;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    return false;  // a low surrogate without its high one
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    uint32_t low = 0;
    if (!readUnicodeEscape(raw, i, low) || low < 0xDC00 || low > 0xDFFF) {
      return false;
    }
    i += 6;
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  appendUtf8(unit, out);
  return true;
}

template <typename Out>
bool decodeInto(std::string_view raw, Out& out) {
  size_t i = 0;
  while (i < raw.size()) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c == '\\') {
      if (!decodeEscape(raw, i, out)) {
        return false;
      }
    } else if (c < 0x20 || c == '"') {
      return false;
    } else if (c < 0x80) {
      const size_t end = plainAsciiEnd(raw, i + 1);
      out.append(raw.substr(i, end - i));
      i = end;
    } else {
      const size_t length = utf8SequenceLength(raw, i);
      if (length == 0) {
        return false;
      }
      out.append(raw.substr(i, length));
      i += length;
    }
  }
  return true;
}

// Writes the decoded bytes of one escape into a buffer of kMaxEscapeBytes.
struct EscapeOutput {
  char* bytes;
  size_t size = 0;
  void push_back(char c) { bytes[size++] = c; }
  void append(std::string_view) {}  // an escape never decodes to a run
};

}  // namespace

size_t jsonStringEnd(std::string_view text, size_t open) {
  size_t from = open + 1;
  while (from < text.size()) {
    const void* found = std::memchr(text.data() + from, '"', text.size() - from);
    if (found == nullptr) {
      return std::string_view::npos;
    }
    const size_t quote = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    // The quote is escaped when an odd run of backslashes stands before it.
    size_t backslashes = 0;
    while (quote - backslashes > open + 1 && text[quote - backslashes - 1] == '\\') {
      ++backslashes;
    }
    if (backslashes % 2 == 0) {
      return quote;
    }
    from = quote + 1;
  }
  return std::string_view::npos;
}

size_t decodeJsonEscape(std::string_view raw, size_t& i, char (&out)[kMaxEscapeBytes]) {
  EscapeOutput escape{out};
  return decodeEscape(raw, i, escape) ? escape.size : 0;
}

bool decodeJsonString(std::string_view raw, std::string& out) {
  out.clear();
  out.reserve(raw.size());  // decoding never lengthens a string
  return decodeInto(raw, out);
}

bool checkJsonString(std::string_view raw) {
  DiscardingOutput discard;
  return decodeInto(raw, discard);
}

namespace {

// Puts a value in place of each lifted string while the skeleton is parsed: the parser reports
// string values in text order, so the k-th lifted one is the one whose place matches.
nlohmann::json parseSkeleton(const LiftedText& lifted,
                             const std::function<nlohmann::json(size_t)>& valueOfLifted) {
  size_t seen = 0;
  size_t next = 0;
  const nlohmann::json::parser_callback_t putBack = [&](int, nlohmann::json::parse_event_t event,
                                                        nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::value && parsed.is_string()) {
      if (next < lifted.lifted.size() && lifted.lifted[next].valueIndex == seen) {
        parsed = valueOfLifted(next++);
      }
      ++seen;
    }
    return true;
  };
  return nlohmann::json::parse(lifted.skeleton.begin(), lifted.skeleton.end(), putBack, false);
}

nlohmann::json parseDecoded(const LiftedText& lifted) {
  std::vector<std::string> values(lifted.lifted.size());
  for (size_t k = 0; k < values.size(); ++k) {
    if (!decodeJsonString(lifted.lifted[k].raw, values[k])) {
      return nlohmann::json(nlohmann::json::value_t::discarded);
    }
  }
  return parseSkeleton(lifted, [&](size_t k) { return nlohmann::json(std::move(values[k])); });
}

// A lifted string not decoded yet stands in the tree as a binary value whose subtype is its index
// among the lifted ones: a parsed text never holds a binary value, so the mark cannot be mistaken.
nlohmann::json liftedMark(size_t k) { return nlohmann::json::binary(nlohmann::json::binary_t::container_type{}, k); }

bool isLiftedMark(const nlohmann::json& value) { return value.is_binary() && value.get_binary().has_subtype(); }

nlohmann::json* findByKeys(nlohmann::json& tree, JsonKeyPath path) {
  nlohmann::json* node = &tree;
  for (const std::string_view key : path) {
    if (!node->is_object()) {
      return nullptr;
    }
    const auto found = node->find(key);
    if (found == node->end()) {
      return nullptr;
    }
    node = &*found;
  }
  return node;
}

// Replaces every mark left in the tree by its decoded string (each was checked before the parse).
bool decodeMarks(nlohmann::json& node, const LiftedText& lifted) {
  if (isLiftedMark(node)) {
    std::string value;
    if (!decodeJsonString(lifted.lifted[node.get_binary().subtype()].raw, value)) {
      return false;
    }
    node = std::move(value);
    return true;
  }
  if (node.is_structured()) {
    for (nlohmann::json& child : node) {
      if (!decodeMarks(child, lifted)) {
        return false;
      }
    }
  }
  return true;
}

bool anyLongEnoughToKeep(const LiftedText& lifted) {
  for (const LongString& string : lifted.lifted) {
    if (string.raw.size() >= kLongStringBytes) {
      return true;
    }
  }
  return false;
}

nlohmann::json parseKeepingOneRaw(const LiftedText& lifted, JsonKeyPath keptPath, std::string_view& keptRaw) {
  for (const LongString& string : lifted.lifted) {
    if (!checkJsonString(string.raw)) {
      return nlohmann::json(nlohmann::json::value_t::discarded);
    }
  }
  nlohmann::json tree = parseSkeleton(lifted, liftedMark);
  if (tree.is_discarded()) {
    return tree;
  }
  if (nlohmann::json* kept = findByKeys(tree, keptPath); kept != nullptr && isLiftedMark(*kept)) {
    const std::string_view raw = lifted.lifted[kept->get_binary().subtype()].raw;
    if (raw.size() >= kLongStringBytes) {
      keptRaw = raw;
      *kept = "";
    }
  }
  if (!decodeMarks(tree, lifted)) {
    keptRaw = {};
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return tree;
}

}  // namespace

nlohmann::json parseWithLongStrings(std::string_view text) {
  std::string_view unused;
  return parseWithLongStrings(text, {}, unused);
}

nlohmann::json parseWithLongStrings(std::string_view text, JsonKeyPath keptPath, std::string_view& keptRaw) {
  keptRaw = {};
  // The JSON parser ends its input at a NUL and takes what stood before it, while the lifted parse
  // refuses it. A NUL is no JSON anywhere (a body decoded from \u0000 can hold one): refused alike.
  if (text.find('\0') != std::string_view::npos) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  if (text.size() < kLiftedStringBytes) {
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  }
  const LiftedText lifted = liftLongStrings(text);
  if (lifted.lifted.empty()) {
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  }
  if (keptPath.empty() || !anyLongEnoughToKeep(lifted)) {
    return parseDecoded(lifted);
  }
  return parseKeepingOneRaw(lifted, keptPath, keptRaw);
}

}  // namespace kelvo
