// Per-identity values held to a capacity: storing a new identity when the map is full forgets the
// identity stored first (order holds them in the order they were first stored). Peers can make up
// any number of identities, so every per-identity map the receiver keeps is held this way. No lock
// of its own: the owner of the map guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <map>

#include "drawing/OvShapeID.h"

template <typename Value>
void storeCapped(std::map<OvShapeID, Value>& map, std::deque<OvShapeID>& order, size_t capacity, const OvShapeID& key,
                 const Value& value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = value;
        return;
    }
    while (map.size() >= capacity && !order.empty()) {
        map.erase(order.front());
        order.pop_front();
    }
    map.emplace(key, value);
    order.push_back(key);
}
