// Selection and editing on mock time against a real controller's page that records what the
// input controller sends: helpers to draw shapes and to read what went out for one of them.
#pragma once

#include <algorithm>

#include "input/tests/StrokeTestKit.h"

class EditFixture : public StrokeFixture {
protected:
    // A rectangle drawn as a stroke from its top-left to its bottom-right corner.
    std::shared_ptr<IOvShapeObj> rect(float left, float top, float right, float bottom) {
        return stroke(kOvDrawRect, {{left, top}, {right, bottom}});
    }
    static OvRectRgn region(const std::shared_ptr<IOvShapeObj>& shape) {
        OvRectRgn rgn;
        shape->getShapeRect(rgn);
        return rgn;
    }
    // The records sent for the shape, from the `from`th record sent on.
    std::vector<SentRecord> sentFor(const std::shared_ptr<IOvShapeObj>& shape, size_t from = 0) {
        std::vector<SentRecord> out;
        const auto all = board->records();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].id == shape->getShapeId()) out.push_back(all[i]);
        return out;
    }
    void edit(const std::shared_ptr<IOvShapeObj>& shape, const std::function<void(IOvShapeObj&)>& fn) {
        board->editShapeObj(shape, fn);
    }
    int64_t nowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock->now().time_since_epoch()).count();
    }
};
