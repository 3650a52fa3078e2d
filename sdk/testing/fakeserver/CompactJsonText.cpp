#include "CompactJsonText.h"

#include <cstdint>

namespace kelvo::fakeserver {

namespace {

using nlohmann::json;

std::string dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The escape the dump writes for a byte below 0x20, a quote or a backslash.
void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    case '\b': out.append("\\b"); return;
    case '\f': out.append("\\f"); return;
    case '\n': out.append("\\n"); return;
    case '\r': out.append("\\r"); return;
    case '\t': out.append("\\t"); return;
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out.append("\\u00");
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xF]);
}

// The bytes that end a run of plain ASCII: those the dump escapes and those above 0x7F.
struct RunEnds {
  bool ends[256] = {};
  constexpr RunEnds() {
    for (int c = 0; c < 256; ++c) ends[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  }
};
constexpr RunEnds kRunEnds;

// False (with out as it was) at the first byte above 0x7F.
bool appendAsciiString(std::string& out, std::string_view value) {
  const size_t start = out.size();
  out.push_back('"');
  size_t i = 0;
  while (true) {
    const size_t runStart = i;
    while (i < value.size() && !kRunEnds.ends[static_cast<unsigned char>(value[i])]) ++i;
    out.append(value.substr(runStart, i - runStart));
    if (i == value.size()) break;
    const auto c = static_cast<unsigned char>(value[i++]);
    if (c >= 0x80) {
      out.resize(start);
      return false;
    }
    appendEscape(out, c);
  }
  out.push_back('"');
  return true;
}

void appendValue(std::string& out, const json& value) {
  switch (value.type()) {
    case json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (auto member = value.begin(); member != value.end(); ++member) {
        if (!first) out.push_back(',');
        first = false;
        appendJsonString(out, member.key());
        out.push_back(':');
        appendValue(out, member.value());
      }
      out.push_back('}');
      return;
    }
    case json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const json& element : value) {
        if (!first) out.push_back(',');
        first = false;
        appendValue(out, element);
      }
      out.push_back(']');
      return;
    }
    case json::value_t::string:
      appendJsonString(out, value.get_ref<const std::string&>());
      return;
    default:
      out.append(dumped(value));  // numbers, booleans, null, binary: short, written by the dump
      return;
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view value) {
  if (!appendAsciiString(out, value)) out.append(dumped(json(value)));
}

std::string compactJsonText(const json& value) {
  std::string out;
  appendValue(out, value);
  return out;
}

}  // namespace kelvo::fakeserver
