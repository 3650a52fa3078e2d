// The clear list of a clear request, in both forms the library sends, and the form receiving
// controllers parse.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MessageIdentity.h"

namespace kelvo::fakeserver {

// The identities a clear list names. Elements are either objects {"messageId", "user":{...}}
// (default form) or strings holding the text of {"messageId", "userDTO":{...}} ("tavrix" form);
// elements of neither form are skipped. Anything but an array names nothing.
std::vector<MessageIdentity> parseClearList(const nlohmann::json& list);

// The compact text {"messageId":...,"userDTO":{"appId":...,"userId":...}}.
std::string clearedIdText(const MessageIdentity& identity);

}  // namespace kelvo::fakeserver
