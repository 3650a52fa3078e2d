#include "foundation/UserID.h"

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
