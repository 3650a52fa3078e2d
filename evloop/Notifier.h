// Wake-up channel of a poll backend: any thread calls notify(), the loop thread sees its read
// descriptor become readable and drains it with onEvent().
#pragma once

#include <cstdint>
#include <memory>

namespace evloop {

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual bool init() = 0;
    virtual bool ready() const = 0;
    virtual void notify() = 0;
    virtual int getReadFD() const = 0;
    virtual int onEvent(uint32_t events) = 0;

    static std::unique_ptr<Notifier> createNotifier();
};

}  // namespace evloop
