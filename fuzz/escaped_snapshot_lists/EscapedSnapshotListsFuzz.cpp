// A join snapshot's message lists are read straight from the raw (escaped) text of its "messages"
// string. Whatever a server sends, that reading must agree with the JSON parser on the decoded
// text: the same refusals, keys, string elements in order and count of other elements.
//
// The input is taken two ways: as the raw text itself (when it is a valid JSON string body, so
// escapes of the text's own syntax are reached), and as the decoded text, escaped as a writer does.
#include "EscapedListsAgreement.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void agreesOrAborts(std::string_view raw) {
  if (!kelvo::checkJsonString(raw)) {
    return;
  }
  if (!kelvo::testing::escapedListsDisagreement(raw, 3).empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  agreesOrAborts(input);
  const std::string quoted =
      nlohmann::json(std::string(input)).dump(-1, ' ', false, nlohmann::json::error_handler_t::ignore);
  agreesOrAborts(std::string_view(quoted).substr(1, quoted.size() - 2));
  return 0;
}
