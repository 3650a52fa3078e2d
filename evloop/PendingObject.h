// An object that wants to hear when its loop finishes. The loop keeps them in an intrusive list
// and calls onLoopExit() on each.
#pragma once

namespace evloop {

class PendingObject {
public:
    virtual ~PendingObject() = default;
    virtual void onLoopExit() = 0;

    PendingObject* next_ = nullptr;
    PendingObject* prev_ = nullptr;
};

}  // namespace evloop
