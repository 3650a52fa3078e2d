#include "foundation/ExitWait.h"

#include <atomic>
#include <cstdlib>

namespace orvane {

namespace {

// 1 until a platform library first made its statics, 2 from then on.
std::atomic<uint64_t> gFirstUses{1};

}  // namespace

void ExitWait::platformStaticsMade() {
    uint64_t before = 1;
    gFirstUses.compare_exchange_strong(before, 2);
}

bool ExitWait::platformStaticsSeen() { return gFirstUses.load() == 2; }

bool ExitWait::arm() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (registeredAt_ == gFirstUses.load()) return true;
    }
    // Made with no lock held: the maker only touches statics, which are made once.
    if (makeStatics_ != nullptr) makeStatics_();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t now = gFirstUses.load();
        if (registeredAt_ == now) return true;  // another hand-off registered it meanwhile
        registeredAt_ = now;
        ++registrations_;
    }
    return std::atexit(wait_) == 0;
}

size_t ExitWait::registrations() {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrations_;
}

}  // namespace orvane
