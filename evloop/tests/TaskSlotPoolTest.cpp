/*
 * Checks TaskSlotPool block reuse. Blocks given back on the owner thread are not handed out again
 * by take() until reclaim() runs; before that, take() returns a new block.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "evloop/TaskSlotPool.h"

namespace evloop {
namespace {

TEST(TaskSlotPoolTest, BlocksFreedOnTheOwnerAreReusedOnlyAfterReclaim) {
    TaskSlotPool pool;
    pool.setOwner(std::this_thread::get_id());
    void* a = pool.take();
    void* b = pool.take();
    pool.give(a);
    pool.give(b);

    void* fresh = pool.take();  // not handed back yet: a new block
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);

    pool.reclaim();
    std::set<void*> reused{pool.take(), pool.take()};
    EXPECT_EQ(reused, (std::set<void*>{a, b}));
    for (void* block : reused) pool.give(block);
    pool.give(fresh);
}

}  // namespace
}  // namespace evloop
