#include "platform/ThreadStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// A local is on its own thread's stack and on no other; what the heap holds
// is on none, however near the stack's addresses it lies.
TEST(ThreadStack, ALocalIsOnItsOwnThreadsStackOnly)
{
    volatile int local = 0;
    const auto held = std::make_unique<int>(0);
    EXPECT_TRUE(IsOnThreadStack(const_cast<const int*>(&local)));
    EXPECT_FALSE(IsOnThreadStack(held.get()));
    static int kept = 0;
    EXPECT_FALSE(IsOnThreadStack(&kept));

    bool mainLocalThere = true, ownLocalThere = false, heapThere = true;
    std::thread([&] {
        volatile int own = 0;
        mainLocalThere = IsOnThreadStack(const_cast<const int*>(&local));
        ownLocalThere = IsOnThreadStack(const_cast<const int*>(&own));
        heapThere = IsOnThreadStack(held.get());
    }).join();
    EXPECT_FALSE(mainLocalThere);
    EXPECT_TRUE(ownLocalThere);
    EXPECT_FALSE(heapThere);
}

} // namespace
