// A participant's identity (user id, app id) and its text form "userId<sep>appId".
#pragma once

#include <atomic>
#include <string>

namespace orvane {

struct UserID {
    std::string userId;
    std::string appId;
};

bool operator==(const UserID& a, const UserID& b);
bool operator!=(const UserID& a, const UserID& b);
// Orders by app id first, then user id, both byte-wise as unsigned bytes.
bool operator<(const UserID& a, const UserID& b);

// Separator of the text form: '_' at start; the engine switches it to '@' for the rest of the
// process when the configuration's "tavrix" is on. Atomic because any thread reads it.
extern std::atomic<char> userIdSeperator;

std::string fromUserID(const UserID& user);
// How log lines name a participant: "user#" and eight hex digits of a hash of the user id and app
// id, the same for the same user within and across runs, so lines can be followed per user without
// the ids themselves reaching a log file.
std::string userLogRef(const UserID& user);
// userId = text up to the first separator (all of it without one); appId = text after it up to the
// next separator or the end.
UserID toUserID(const std::string& text);

}  // namespace orvane
