// Randomised comparison of the timing wheel with a plain reference: a list of expiry ticks.
// The wheel is driven directly with a hand-moved clock, across the 2^8 and 2^16 cascade
// boundaries, with one-shot and repeating timers, cancels and reschedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "evloop/TimerManager.h"

namespace evloop::test {
namespace {

struct ModelTimer {
    bool armed = false;
    Timer::Mode mode = Timer::kOneShot;
    int64_t start = 0;
    int64_t expiry = 0;
    uint32_t delay = 0;
};

class WheelModel {
public:
    WheelModel(uint32_t seed, int64_t startTick, int timers) : rng_(seed), now_(startTick), manager_(nullptr) {
        manager_.setLoopThread(std::this_thread::get_id());
        manager_.setClock([this] { return now_; });
        for (int i = 0; i < timers; ++i) nodes_.push_back(std::make_unique<TimerManager::TimerNode>());
        model_.resize(timers);
    }
    ~WheelModel() {
        for (auto& node : nodes_) manager_.cancelTimer(node.get());
    }

    uint32_t randomDelay() {
        // Short and medium delays, some beyond 2^16 to exercise level 2, and some expiring just
        // after a 2^16 boundary, where a late cascade could run them early.
        switch (rng_() % 5) {
            case 0: return 1 + rng_() % 255;  // level 0
            case 1: return 1 + rng_() % 3000;
            case 2: return 200 + rng_() % 70000;
            case 3: {
                int64_t boundary = ((now_ >> 16) + 1 + static_cast<int64_t>(rng_() % 2)) << 16;
                return static_cast<uint32_t>(boundary + 200 + rng_() % 500 - now_);
            }
            default: return 60000 + rng_() % 140000;
        }
    }

    void schedule(int id) {
        uint32_t delay = randomDelay();
        Timer::Mode mode = rng_() % 4 == 0 ? Timer::kRepeating : Timer::kOneShot;
        ModelTimer& m = model_[id];
        bool sameArmed = m.armed && m.delay == delay && nodes_[id]->next != nullptr;
        ASSERT_TRUE(manager_.scheduleTimer(nodes_[id].get(), delay, mode, [this, id] { fired_.push_back(id); }));
        if (sameArmed) return;  // an armed timer with the same delay keeps its schedule
        m.armed = true;
        m.mode = mode;
        m.delay = delay;
        m.start = now_;
        m.expiry = now_ + delay;
    }

    void cancel(int id) {
        manager_.cancelTimer(nodes_[id].get());
        model_[id].armed = false;
    }

    // Moves the clock and runs the wheel; checks that exactly the due timers fired and that the
    // reported wait reaches the next expiry exactly.
    void advance(int64_t ms) {
        now_ += ms;
        fired_.clear();
        uint64_t wait = 0;
        manager_.checkExpire(&wait);

        std::multiset<int> expected;
        for (size_t id = 0; id < model_.size(); ++id) {
            ModelTimer& m = model_[id];
            if (!m.armed || m.expiry > now_) continue;
            expected.insert(static_cast<int>(id));
            if (m.mode == Timer::kOneShot) {
                m.armed = false;
            } else {
                int64_t next = m.start + m.delay;
                if (now_ - next >= m.delay) next = now_ - ((now_ - next) % m.delay);
                m.start = next;
                m.expiry = next + m.delay;
            }
        }
        std::multiset<int> actual(fired_.begin(), fired_.end());
        ASSERT_EQ(actual, expected) << "at tick " << now_;

        int64_t nearest = INT64_MAX;
        for (const auto& m : model_) {
            if (m.armed) nearest = std::min(nearest, m.expiry);
        }
        if (nearest != INT64_MAX) {
            // Exactly until the next expiry: neither oversleeping nor waking early for a cascade.
            ASSERT_EQ(static_cast<int64_t>(wait), nearest - now_) << "at tick " << now_;
        }
        lastWait_ = wait;
    }

    // The first kLongLived timers are left alone until they fire, so timers on levels 1 and 2
    // live long enough to reach their cascades.
    static constexpr int kLongLived = 12;

    void run(int operations) {
        for (int op = 0; op < operations && !::testing::Test::HasFatalFailure(); ++op) {
            int id = static_cast<int>(rng_() % nodes_.size());
            bool longLived = id < kLongLived;
            switch (rng_() % 8) {
                case 0:
                case 1:
                case 2:
                    if (!longLived || !model_[id].armed) schedule(id);
                    break;
                case 3:
                    if (!longLived) cancel(id);
                    break;
                case 4: advance(1); break;                                      // tick by tick
                case 5: advance(1 + rng_() % 600); break;                       // the loop was busy
                default: advance(lastWait_ >= 1 && lastWait_ <= 300000 ? lastWait_ : 1); break;  // as told
            }
        }
        // Drain: everything still armed fires at its expiry when the loop sleeps as told.
        for (int i = 0; i < 20000 && !::testing::Test::HasFatalFailure(); ++i) {
            bool any = std::any_of(model_.begin(), model_.end(), [](const ModelTimer& m) { return m.armed && m.mode == Timer::kOneShot; });
            if (!any) break;
            advance(lastWait_ >= 1 && lastWait_ <= 300000 ? lastWait_ : 1);
        }
    }

private:
    std::mt19937 rng_;
    int64_t now_;
    TimerManager manager_;
    std::vector<std::unique_ptr<TimerManager::TimerNode>> nodes_;
    std::vector<ModelTimer> model_;
    std::vector<int> fired_;
    uint64_t lastWait_ = 1;
};

struct ModelCase {
    const char* name;
    int64_t startTick;
};

class TimingWheelModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(TimingWheelModelTest, MatchesReference) {
    for (uint32_t seed = 1; seed <= 6 && !HasFatalFailure(); ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        WheelModel model(seed * 7919u, GetParam().startTick, 40);
        model.run(6000);
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TimingWheelModelTest,
                         ::testing::Values(ModelCase{"Zero", 0}, ModelCase{"Before256", 256 - 17},
                                           ModelCase{"Before65536", 65536 - 300},
                                           ModelCase{"Before2p24", (int64_t(1) << 24) - 70000},
                                           ModelCase{"Odd", 123456789}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimingWheelTest, BitmapSearchWrapsAround) {
    TimerManager manager(nullptr);
    int64_t now = 0;
    manager.setLoopThread(std::this_thread::get_id());
    manager.setClock([&now] { return now; });
    EXPECT_EQ(manager.find_first_set_in_bitmap(0), -1);
    TimerManager::TimerNode a;
    TimerManager::TimerNode b;
    manager.scheduleTimer(&a, 40, Timer::kOneShot, [] {});   // slot 40
    manager.scheduleTimer(&b, 200, Timer::kOneShot, [] {});  // slot 200
    struct Case {
        int from;
        int distance;
    };
    for (const Case& c : {Case{0, 40}, Case{40, 0}, Case{41, 159}, Case{199, 1}, Case{201, 95}, Case{255, 41}, Case{39, 1}}) {
        EXPECT_EQ(manager.find_first_set_in_bitmap(c.from), c.distance) << "from " << c.from;
    }
    manager.cancelTimer(&a);
    manager.cancelTimer(&b);
    EXPECT_EQ(manager.find_first_set_in_bitmap(7), -1);
}

TEST(TimingWheelTest, DelayThatCannotBePlacedIsRefused) {
    TimerManager manager(nullptr);
    int64_t now = 10;
    manager.setLoopThread(std::this_thread::get_id());
    manager.setClock([&now] { return now; });
    TimerManager::TimerNode keep;
    ASSERT_TRUE(manager.scheduleTimer(&keep, 10, Timer::kOneShot, [] {}));  // holds the wheel time at 10
    now = 10 + 100;
    TimerManager::TimerNode far;
    EXPECT_FALSE(manager.scheduleTimer(&far, UINT32_MAX, Timer::kOneShot, [] {}));
    EXPECT_EQ(far.next, nullptr);
    manager.cancelTimer(&keep);
    manager.cancelTimer(&far);
}

}  // namespace
}  // namespace evloop::test
