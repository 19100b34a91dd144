// The threads kept between pieces of work: every piece runs at once on a
// thread of its own, threads are reused once idle, what a piece throws
// reaches its waiter, and the crew ends only once its work is done.
#include "platform/HelperCrew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

TEST(HelperCrew, WorkIsDoneAndIdleThreadsAreReused)
{
    CHelperCrew crew(8);
    struct SCase
    {
        size_t jobs;
        size_t startedAfter; // threads started in all once this round is done
    };
    // Four threads for four pieces; the next two rounds of at most four
    // reuse them; eight need four more, and only eight stay idle after ten.
    for (const SCase& c : {SCase{4, 4}, SCase{4, 4}, SCase{2, 4}, SCase{8, 8}, SCase{10, 10}, SCase{8, 10}}) {
        SCOPED_TRACE(c.jobs);
        std::atomic<size_t> done{0};
        std::vector<std::thread::id> ranOn(c.jobs);
        // Each piece waits for all the others: they run at once or never end.
        std::latch together(std::ptrdiff_t(c.jobs));
        std::vector<CCrewJob> jobs;
        for (size_t i = 0; i < c.jobs; ++i)
            jobs.push_back(crew.Start([&, i] {
                ranOn[i] = std::this_thread::get_id();
                together.arrive_and_wait();
                done.fetch_add(1);
            }));
        for (CCrewJob& job : jobs) {
            EXPECT_TRUE(job.Joinable());
            job.Wait();
            EXPECT_FALSE(job.Joinable());
        }
        EXPECT_EQ(done.load(), c.jobs);
        EXPECT_EQ(std::set<std::thread::id>(ranOn.begin(), ranOn.end()).size(), c.jobs);
        EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), std::this_thread::get_id()), 0);
        EXPECT_EQ(crew.Started(), c.startedAfter);
        EXPECT_EQ(crew.Idle(), std::min<size_t>(c.startedAfter, 8));
    }
    EXPECT_EQ(crew.Threads(), 8u);

    // Each idle thread does a piece of its own once (a heap's free memory
    // given back), and stays.
    std::mutex mutex;
    std::multiset<std::thread::id> idleRan;
    crew.EachIdle([&] {
        const std::lock_guard lock(mutex);
        idleRan.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(idleRan.size(), 8u);
    EXPECT_EQ(std::set<std::thread::id>(idleRan.begin(), idleRan.end()).size(), 8u);
    EXPECT_EQ(crew.Idle(), 8u);
    EXPECT_EQ(crew.Started(), 10u);
}

TEST(HelperCrew, WhatTheWorkThrowsReachesItsWaiter)
{
    CHelperCrew crew(2);
    std::latch together(2);
    CCrewJob failing = crew.Start([&together] {
        together.arrive_and_wait();
        throw std::runtime_error("no room");
    });
    CCrewJob fine = crew.Start([&together] { together.arrive_and_wait(); });
    try {
        failing.Wait();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no room");
    }
    EXPECT_FALSE(failing.Joinable());
    EXPECT_NO_THROW(failing.Wait());
    EXPECT_NO_THROW(fine.Wait());
    // The thread that threw works on.
    crew.Start([] {}).Wait();
    crew.Start([] {}).Wait();
    EXPECT_EQ(crew.Started(), 2u);
    // Work not waited for is waited for as its object goes, what it threw
    // left aside.
    std::atomic<int> ran{0};
    {
        CCrewJob dropped = crew.Start([&ran] {
            ran.fetch_add(1);
            throw std::runtime_error("unheard");
        });
        CCrewJob replaced = crew.Start([&ran] { ran.fetch_add(1); });
        replaced = crew.Start([&ran] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 3);
}

// A piece of work that starts others and waits for them (the freeing of a
// project does), beside another user whose pieces wait for those of the
// first: all run at once, however few the crew keeps.
TEST(HelperCrew, OverlappingUsersEachGetThreadsAtOnce)
{
    CHelperCrew crew(1);
    constexpr size_t kEach = 5;
    std::latch together(2 * kEach);
    std::atomic<size_t> done{0};
    auto piece = [&] {
        together.arrive_and_wait();
        done.fetch_add(1);
    };
    CCrewJob first = crew.Start([&] {
        std::vector<CCrewJob> inner;
        for (size_t i = 1; i < kEach; ++i)
            inner.push_back(crew.Start(piece));
        piece();
        for (CCrewJob& job : inner)
            job.Wait();
    });
    std::thread second([&] {
        std::vector<CCrewJob> jobs;
        for (size_t i = 0; i < kEach; ++i)
            jobs.push_back(crew.Start(piece));
    });
    second.join();
    first.Wait();
    EXPECT_EQ(done.load(), 2 * kEach);
    EXPECT_EQ(crew.Idle(), 1u);
    // The threads that found one idle already ended; the next piece joins
    // them and reuses the one kept.
    const size_t started = crew.Started();
    crew.Start([] {}).Wait();
    EXPECT_EQ(crew.Started(), started);
    EXPECT_EQ(crew.Threads(), 1u);
}

// A crew that ends while its work runs waits for it: the work ends as it
// would, and any more it asks for is refused as when no thread can be had.
TEST(HelperCrew, AnEndingCrewWaitsForItsWorkAndStartsNoMore)
{
    auto crew = std::make_unique<CHelperCrew>(4);
    CHelperCrew* const ending = crew.get(); // while its owner lets it go
    std::latch running(1);
    std::atomic<bool> refused{false}, finished{false};
    CCrewJob pending = crew->Start([&] {
        running.count_down();
        for (;;) {
            try {
                ending->Start([] {}).Wait();
                std::this_thread::yield();
            } catch (const std::system_error&) {
                refused = true;
                break;
            }
        }
        finished = true;
    });
    running.wait();
    crew->Start([] {}).Wait(); // idle threads end with the crew too
    crew.reset();
    EXPECT_TRUE(refused.load());
    EXPECT_TRUE(finished.load());
    EXPECT_NO_THROW(pending.Wait());
}

} // namespace
