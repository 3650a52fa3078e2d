// Least-recently-updated order of the peer identities that own entries in one per-identity map
// (remote cursors, laser pointers, user names). Peers can make up any number of identities, so each
// such map is held to a maximum by dropping the entry updated longest ago. No lock of its own: the
// owner of the map guards it.
#pragma once

#include <cstddef>
#include <list>
#include <map>

#include "foundation/UserID.h"

class PeerIdentityOrder {
public:
    // Marks the identity as the most recently updated one (adding it when new).
    void touch(const orvane::UserID& user) {
        auto it = pos_.find(user);
        if (it != pos_.end()) order_.erase(it->second);
        order_.push_back(user);
        pos_[user] = std::prev(order_.end());
    }
    void forget(const orvane::UserID& user) {
        auto it = pos_.find(user);
        if (it == pos_.end()) return;
        order_.erase(it->second);
        pos_.erase(it);
    }
    // The identity updated longest ago; false when there is none.
    bool oldest(orvane::UserID& out) const {
        if (order_.empty()) return false;
        out = order_.front();
        return true;
    }
    size_t size() const { return order_.size(); }
    void clear() {
        order_.clear();
        pos_.clear();
    }

private:
    std::list<orvane::UserID> order_;
    std::map<orvane::UserID, std::list<orvane::UserID>::iterator> pos_;
};
