// Shapes removed locally and not yet named in a clear message: their ids in order and how many
// of them each page lost, as a clear message by ids carries them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drawing/OvShapeID.h"

struct RemovedShapes {
    std::vector<OvShapeID> ids;
    std::map<std::string, uint64_t> pageCounts;

    void add(const std::string& pageId, const OvShapeID& id) {
        ids.push_back(id);
        ++pageCounts[pageId];
    }
    bool empty() const { return ids.empty(); }
};
