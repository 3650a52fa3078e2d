// A touch script: the touch events of one or more fingers (down, moves, up) as the platform reports
// them, with timestamps, for tests and the demo to feed an XComponent. Each event describes the
// finger that changed at the top level and lists every finger on the surface in touchPoints (the
// finger going up included, as not pressed).
//
//   auto events = TouchScript().down(0, 10, 10).moveTo(0, 50, 10, 4).down(1, 80, 80).up(0).up(1).events();
//
// A finger id may be down once at a time; at most OH_MAX_TOUCH_POINTS_NUMBER fingers are down. A
// step that breaks this (a second down, a move or up of a finger that is not down) throws
// std::logic_error, since a script that cannot happen on a device would test nothing real.
#pragma once

#include <cstdint>
#include <vector>

#include "ace/xcomponent/native_interface_xcomponent.h"

namespace zv::platform {

class TouchScript {
public:
    // Timestamps in nanoseconds: the first event at startNs, each later one stepNs after the last.
    explicit TouchScript(int64_t startNs = 0, int64_t stepNs = 16'000'000);

    TouchScript& down(int32_t finger, float x, float y);
    TouchScript& move(int32_t finger, float x, float y);
    // `steps` moves on a straight line from the finger's position to (x, y), the last one at it.
    TouchScript& moveTo(int32_t finger, float x, float y, int steps);
    TouchScript& up(int32_t finger);
    // Every finger still down is lifted with one cancel event.
    TouchScript& cancel();
    // The next event comes `ns` later than it would have.
    TouchScript& pause(int64_t ns);

    const std::vector<OH_NativeXComponent_TouchEvent>& events() const { return events_; }
    // Queues every event on the component, in order (fireTouchEvent then delivers them).
    void queueOn(OH_NativeXComponent* component) const;

private:
    struct Finger {
        int32_t id;
        float x, y;
    };
    Finger* find(int32_t finger);
    Finger& fingerDown(int32_t finger, const char* step);
    void emit(const Finger& changed, OH_NativeXComponent_TouchEventType type);

    std::vector<Finger> fingers_;  // down, in the order they went down
    std::vector<OH_NativeXComponent_TouchEvent> events_;
    int64_t nextNs_;
    int64_t stepNs_;
};

}  // namespace zv::platform
