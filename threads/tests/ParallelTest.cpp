#include "threads/Parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

#if defined(__linux__)
// A process held to one core (as a cluster worker of one core is) splits
// nothing: the pieces run one after another.
TEST(WorkerCount, FollowsTheCoresTheThreadMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    std::size_t first = 0;
    while (!CPU_ISSET(first, &before)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t held = threads::WorkerCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(held, 1U);
    EXPECT_EQ(threads::WorkerCount(), std::min<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&before)), 16));
}
#endif

}  // namespace
