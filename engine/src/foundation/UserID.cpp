#include "foundation/UserID.h"

#include <cstdint>
#include <cstdio>

namespace orvane {

std::atomic<char> userIdSeperator{'_'};

bool operator==(const UserID& a, const UserID& b) {
    return a.userId == b.userId && a.appId == b.appId;
}

bool operator!=(const UserID& a, const UserID& b) {
    return !(a == b);
}

bool operator<(const UserID& a, const UserID& b) {
    // std::string compares through char_traits<char>::compare, i.e. memcmp: unsigned bytes,
    // a proper prefix first.
    const int byApp = a.appId.compare(b.appId);
    if (byApp != 0) {
        return byApp < 0;
    }
    return a.userId.compare(b.userId) < 0;
}

std::string fromUserID(const UserID& user) {
    std::string text = user.userId;
    text.push_back(userIdSeperator.load(std::memory_order_relaxed));
    text += user.appId;
    return text;
}

std::string userLogRef(const UserID& user) {
    // FNV-1a over the user id, a zero byte and the app id: the separator cannot make two users
    // hash alike ("a_b","c" and "a","b_c" have one text form).
    uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (char c : user.userId) mix(static_cast<unsigned char>(c));
    mix(0);
    for (char c : user.appId) mix(static_cast<unsigned char>(c));
    char text[16];
    std::snprintf(text, sizeof text, "user#%08x", static_cast<unsigned>(hash));
    return text;
}

UserID toUserID(const std::string& text) {
    const char separator = userIdSeperator.load(std::memory_order_relaxed);
    UserID user;
    const size_t first = text.find(separator);
    if (first == std::string::npos) {
        user.userId = text;
        return user;
    }
    user.userId = text.substr(0, first);
    const size_t second = text.find(separator, first + 1);
    user.appId = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return user;
}

}  // namespace orvane
