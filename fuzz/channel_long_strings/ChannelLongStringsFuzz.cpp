// A received channel text whose string values are too long for the JSON parser's own string path
// is parsed by lifting those values out and decoding them apart. Whatever a peer or server sends,
// that parse must agree with the plain one: the same tree, or both refuse; and a string decoded on
// its own must take what the parser takes for the same bytes between quotes.
//
// The input is the text with each "@@" standing for a run of kLiftedStringBytes letters, so the
// fuzzer can put runs long enough to be lifted inside strings, keys, escapes or outside any string
// (several in a row make longer ones).
#include "signal/SignalLongStrings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string expandLongRuns(std::string_view input) {
  const std::string run(kelvo::kLiftedStringBytes, 'a');
  std::string text;
  size_t from = 0;
  for (size_t at = input.find("@@"); at != std::string_view::npos; at = input.find("@@", from)) {
    text.append(input.substr(from, at - from)).append(run);
    from = at + 2;
  }
  text.append(input.substr(from));
  return text;
}

// True when the bytes hold a quote that is not escaped (they cannot then sit between two quotes).
bool hasBareQuote(std::string_view raw) {
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      ++i;
    } else if (raw[i] == '"') {
      return true;
    }
  }
  return false;
}

// The JSON library ends its input at a NUL byte and takes what stood before it; a NUL is no JSON
// (a control character inside a string, no whitespace outside one), and the channel's texts end at
// their first NUL anyway, so a text holding one must be refused. The plain parse's verdict on it
// is "refused".
nlohmann::json plainParse(const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return nlohmann::json::parse(text, nullptr, false);
}

void decodeAgreesWithTheParser(std::string_view raw) {
  if (hasBareQuote(raw)) {
    return;
  }
  std::string decoded;
  const bool taken = kelvo::decodeJsonString(raw, decoded);
  const std::string quoted = "\"" + std::string(raw) + "\"";
  const nlohmann::json plain = plainParse(quoted);
  if (taken == plain.is_discarded()) {
    std::abort();
  }
  if (taken && plain.get<std::string>() != decoded) {
    std::abort();
  }
}

void liftedParseAgreesWithThePlainOne(const std::string& text) {
  const nlohmann::json lifted = kelvo::parseWithLongStrings(text);
  const nlohmann::json plain = plainParse(text);
  if (lifted.is_discarded() != plain.is_discarded()) {
    std::abort();
  }
  if (!plain.is_discarded() && lifted != plain) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  decodeAgreesWithTheParser(input);
  liftedParseAgreesWithThePlainOne(expandLongRuns(input));
  return 0;
}
