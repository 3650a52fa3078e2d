// The short form in which the engine logs a message text: its kind, its identity and its length.
// Message texts carry user names and addresses that may hold tokens, so they are never logged whole.
#pragma once

#include <string>

// "kind=object,id=u1_app/m-7,length=123"; kind and id are "?" when the text does not say them.
std::string messageLogSummary(const std::string& text);
