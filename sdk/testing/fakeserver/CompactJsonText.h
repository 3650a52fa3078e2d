// The server's compact JSON texts: byte for byte what nlohmann's dump(-1, ' ', false, replace)
// writes, but with string values escaped in runs. A sync push holds the sender's message escaped
// twice (the message inside the body, the body inside the push) and the traffic record once more;
// the dump's writer looks at every byte through its UTF-8 decoder, which made these texts most of
// the server's time per message. Plain ASCII is copied whole between escapes here; a string with
// any other byte is left to the dump, so invalid UTF-8 is replaced exactly as it replaces it.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvo::fakeserver {

std::string compactJsonText(const nlohmann::json& value);

// Appends value as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view value);

}  // namespace kelvo::fakeserver
