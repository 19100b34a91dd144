#include "platform/HeapReserve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

// Every change of the allocator's settings this program makes, counted on
// its way to glibc.
std::atomic<int> g_settingsChanged{0};

extern "C" int mallopt(int param, int value) noexcept
{
    g_settingsChanged.fetch_add(1);
    using Real = int (*)(int, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mallopt"));
    return real ? real(param, value) : 0;
}

namespace {

// The share of the whole pages of a block that are in memory.
double ResidentShare(const void* block, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(page - 1);
    if (end <= start)
        return 0;
    std::vector<unsigned char> pages((end - start) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0)
        return -1;
    size_t resident = 0;
    for (unsigned char p : pages)
        resident += p & 1;
    return double(resident) / double(pages.size());
}

// Whether the system puts on huge pages only the memory a program asks it
// to (transparent huge pages in "madvise" mode).
bool HugePagesWhereAsked()
{
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(mode, line) && line.find("[madvise]") != std::string::npos;
}

// Readies a test of the reserve's work on glibc's own heap: the thresholds
// the program sets at start-up. Why the test cannot run here (not glibc's
// heap; with `hugePages`, a system that does not give huge pages only where
// asked), or empty.
std::string HeapReadyFor(bool hugePages)
{
#if !defined(__GLIBC__)
    return "the heap is not glibc's own";
#endif
    if (hugePages && !HugePagesWhereAsked())
        return "huge pages are not given only where asked";
    CHeapReserve::KeepLargeBlocks();
    return {};
}

// A thread's reserve puts on huge pages what it was asked for and no more:
// the first block written past it brings in one small page, not a huge page
// of which the rest is memory nobody asked for (it counts to an open's peak).
// First of this program's tests: a thread's heap is handed on to the next
// thread, and one that an earlier test made ready whole keeps its huge pages.
TEST(HeapReserve, AThreadsReserveTakesHugePagesOnlyForWhatItWasAskedFor)
{
    if (const std::string why = HeapReadyFor(true); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kAsked = size_t(6) << 20, kPast = size_t(4) << 20;
    double past = -1;
    std::thread([&] {
        const CHeapReserve reserve(kAsked, CHeapReserve::kThisThread);
        // The reserve's memory, and what follows it in the same heap.
        char* block = static_cast<char*>(std::malloc(kAsked + kPast));
        ASSERT_NE(block, nullptr);
        block[kAsked + kPast / 2] = 1;
        past = ResidentShare(block + kAsked, kPast);
        std::free(block);
    }).join();
    EXPECT_GE(past, 0.0);
    EXPECT_LT(past, 0.1);
}

// The mappings of this process advised onto huge pages (the "hg" flag of
// their VmFlags in /proc/self/smaps), as address ranges.
std::vector<std::pair<uintptr_t, uintptr_t>> AdvisedHuge()
{
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    unsigned long start = 0, end = 0;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            start = from;
            end = to;
        } else if (line.rfind("VmFlags:", 0) == 0 && (line + " ").find(" hg ") != std::string::npos) {
            ranges.emplace_back(start, end);
        }
    }
    return ranges;
}

// A thread's heap is a chain of mappings; glibc unmaps the last ones as soon
// as nothing in them is in use. A thread's reserve past its heap's first
// mapping (a helper that reads a large part, a thread handed a heap that
// still holds a project) keeps its memory until the work has taken it: the
// blocks that follow lie in what it advised onto huge pages, not in new
// mappings grown a few pages at a time.
TEST(HeapReserve, AThreadsReserveOutlastsTheFreeingOfItsPieces)
{
    if (const std::string why = HeapReadyFor(true); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kHeld = size_t(72) << 20, kAsked = size_t(96) << 20, kBlock = size_t(1) << 20;
    double advised = -1;
    std::thread([&] {
        // Blocks held as a project's units would be, past the heap's first
        // mapping.
        std::vector<void*> held;
        for (size_t got = 0; got < kHeld; got += kBlock)
            held.push_back(std::malloc(kBlock));
        {
            const CHeapReserve reserve(kAsked, CHeapReserve::kThisThread);
            std::vector<void*> blocks;
            for (size_t got = 0; got + 2 * kBlock < kAsked; got += kBlock)
                blocks.push_back(std::malloc(kBlock));
            const auto ranges = AdvisedHuge();
            const auto inAdvised = std::count_if(blocks.begin(), blocks.end(), [&](void* block) {
                return std::any_of(ranges.begin(), ranges.end(), [block](const auto& range) {
                    return uintptr_t(block) >= range.first && uintptr_t(block) < range.second;
                });
            });
            advised = double(inAdvised) / double(blocks.size());
            for (void* block : blocks)
                std::free(block);
        }
        for (void* block : held)
            std::free(block);
    }).join();
    EXPECT_GT(advised, 0.8);
}

// A thread of its own (a download's worker compiles on one) allocates from a
// heap of its own. Made ready, the memory its work then takes is in memory
// already, though the heap's free memory had gone back to the system; left
// alone, it is not, and each page faults in as the work first writes it.
TEST(HeapReserve, AThreadsHeapMadeReadyHoldsItsNextBlocksInMemory)
{
    if (const std::string why = HeapReadyFor(false); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kGivenBack = size_t(24) << 20, kReady = size_t(16) << 20, kBlock = size_t(8) << 20;
    auto onThread = [&](bool ready) {
        double share = -1;
        std::thread([&] {
            // The free memory at the heap's top goes back to the system.
            void* spent = std::malloc(kGivenBack);
            ASSERT_NE(spent, nullptr);
            CHeapReserve::GiveBack(spent, kGivenBack);
            std::free(spent);
            auto work = [&] {
                void* block = std::malloc(kBlock);
                ASSERT_NE(block, nullptr);
                share = ResidentShare(block, kBlock);
                std::free(block);
            };
            if (ready) {
                const CHeapReserve kept = CHeapReserve::ReadyFree(kReady);
                work();
            } else {
                work();
            }
        }).join();
        return share;
    };
    EXPECT_LT(onThread(false), 0.1);
    EXPECT_GT(onThread(true), 0.99);
    EXPECT_LT(onThread(false), 0.1);
}

// A thread's heap made ready for a piece of work (a download's compile on its
// worker) past the heap's first mapping keeps that memory until the work is
// done: the blocks the work then takes are in memory already, not in
// mappings made anew as the pieces of the ready memory were freed.
TEST(HeapReserve, AThreadsReadyMemoryOutlastsTheFreeingOfItsPieces)
{
    if (const std::string why = HeapReadyFor(false); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kHeld = size_t(72) << 20, kAsked = size_t(96) << 20, kBlock = size_t(1) << 20;
    double share = -1;
    std::thread([&] {
        // Blocks held as a project's snapshot would be, past the heap's
        // first mapping.
        std::vector<void*> held;
        for (size_t got = 0; got < kHeld; got += kBlock)
            held.push_back(std::malloc(kBlock));
        {
            const CHeapReserve ready = CHeapReserve::ReadyFree(kAsked);
            std::vector<void*> blocks;
            for (size_t got = 0; got + 2 * kBlock < kAsked; got += kBlock)
                blocks.push_back(std::malloc(kBlock));
            share = 0;
            for (void* block : blocks)
                share += std::max(0.0, ResidentShare(block, kBlock)) / double(blocks.size());
            for (void* block : blocks)
                std::free(block);
        }
        for (void* block : held)
            std::free(block);
    }).join();
    EXPECT_GT(share, 0.95);
}

// The resident memory of this process, in bytes.
double ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0;
    while (status >> key)
        if (key == "VmRSS:" && status >> kb)
            break;
    return kb * 1024.0;
}

constexpr size_t kHeapPiece = size_t(16) << 20;

// The heap trimmed, its free memory rounded up to whole pieces, and a reserve
// size 20 MB past it: a reserve of that size grows the heap.
struct SPastFree
{
    size_t free = 0;
    size_t asked = 0;
};
SPastFree AskPastFree()
{
    CHeapReserve::KeepLargeBlocks();
    malloc_trim(0);
    const size_t free = (mallinfo2().fordblks + kHeapPiece - 1) / kHeapPiece * kHeapPiece;
    return {free, free + (size_t(20) << 20)};
}

// A reserve grows the heap in pieces of 16 MB but puts in memory only what it
// was asked for: the rest of its last piece would count to an open's peak
// for nothing (a reserve of 20 MB more than the heap holds free is not one
// of 32).
TEST(HeapReserve, AReserveFaultsInWhatItWasAskedForNotItsWholeLastPiece)
{
    const SPastFree past = AskPastFree();
    const size_t free = past.free, asked = past.asked;
    const double before = ResidentBytes();
    const CHeapReserve reserve(asked);
    const double grown = ResidentBytes() - before;
    ASSERT_GT(reserve.Reserved(), free + kHeapPiece);
    EXPECT_GE(grown, double(size_t(10) << 20));
    EXPECT_LE(grown, double(asked) + double(size_t(4) << 20));
}

// The reserve of a reader whose helpers wait for it (they begin once it has
// read the file's header) grows the heap as any reserve does but faults
// nothing in ahead: the memory comes in as the reading writes it.
TEST(HeapReserve, AReserveAsWrittenGrowsTheHeapButFaultsNothingInAhead)
{
    const SPastFree past = AskPastFree();
    const size_t free = past.free, asked = past.asked;
    const double before = ResidentBytes();
    const CHeapReserve reserve(asked, CHeapReserve::kAsWritten);
    const double grown = ResidentBytes() - before;
    ASSERT_GT(reserve.Reserved(), free + kHeapPiece);
    // At most the huge page where the heap's free top now begins.
    EXPECT_LE(grown, double(size_t(3) << 20));
}

// Memory a thread took and freed in its own heap lies at that heap's top,
// which glibc's trim gives back only in part: after the thread has ended the
// process keeps the rest for good. Given back by the thread as it ends, or freed with the
// heaps giving back as blocks are freed (as a download's dialog goes, the
// snapshot's units freed on the main thread in the heaps of the threads that
// read it), it leaves the process.
TEST(HeapReserve, WhatAThreadsHeapFreedAtItsTopGoesBack)
{
    if (const std::string why = HeapReadyFor(false); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kBlock = size_t(1) << 20, kBlocks = 24;
    enum class EWay { TrimOnly, ThreadGivesBack, FreedGivingBack };
    // The share of the pages of kBlocks blocks, filled by a thread in its
    // heap and freed (by the thread, or after it ended by this one), that
    // are still in memory once the free memory was given back the way asked
    // (0 where the heap itself is gone).
    auto kept = [&](EWay way) {
        std::vector<void*> blocks;
        std::thread([&] {
            for (size_t i = 0; i < kBlocks; ++i) {
                blocks.push_back(std::malloc(kBlock));
                std::memset(blocks.back(), 1, kBlock);
            }
            if (way == EWay::ThreadGivesBack) {
                for (void* block : blocks)
                    std::free(block);
                CHeapReserve::GiveBackThisThread();
            }
        }).join();
        auto release = [&] {
            for (void* block : blocks)
                std::free(block);
        };
        if (way == EWay::FreedGivingBack) {
            CHeapReserve::FreeGivingBack(release);
        } else {
            if (way == EWay::TrimOnly)
                release();
            CHeapReserve::GiveBackFree();
        }
        double share = 0;
        for (void* block : blocks)
            share += std::max(0.0, ResidentShare(block, kBlock)) / double(kBlocks);
        return share;
    };
    // What the two ways mend: after the trim alone the thread's heap still
    // holds several megabytes of it (Debian 12's glibc trims a thread's heap
    // top only in part).
    EXPECT_GT(kept(EWay::TrimOnly), 0.2);
    EXPECT_LT(kept(EWay::ThreadGivesBack), 0.05);
    EXPECT_LT(kept(EWay::FreedGivingBack), 0.05);
}

// glibc's settings may change only while no other thread allocates: the
// give-backs that run beside other threads (a download's worker as it ends,
// the download's dialog as it goes) leave them alone.
TEST(HeapReserve, GivingBackLeavesTheAllocatorsSettingsAlone)
{
    CHeapReserve::KeepLargeBlocks();
    const int before = g_settingsChanged.load();
    // Made once, at start-up: a later call (core services installed after
    // Qt started its threads) changes nothing.
    CHeapReserve::KeepLargeBlocks();
    std::vector<void*> blocks;
    std::thread([&blocks] {
        for (int i = 0; i < 8; ++i) {
            blocks.push_back(std::malloc(size_t(1) << 20));
            std::memset(blocks.back(), 1, size_t(1) << 20);
        }
        std::free(blocks.back());
        blocks.pop_back();
        CHeapReserve::GiveBackThisThread();
    }).join();
    CHeapReserve::FreeGivingBack([&blocks] {
        for (void* block : blocks)
            std::free(block);
    });
    CHeapReserve::GiveBackFree();
    EXPECT_EQ(g_settingsChanged.load() - before, 0);
    // Counted at all: a change made here passes (the setting KeepLargeBlocks
    // made, again).
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    EXPECT_EQ(g_settingsChanged.load() - before, 1);
}

// An open makes its reserve while its helper threads allocate beside it:
// the reserve leaves the allocator's settings alone (glibc reads them
// without a lock), and the memory it grew the heap by still stays there, in
// memory, for the blocks that follow, not trimmed away again as its pieces
// are freed.
TEST(HeapReserve, AReserveBesideAllocatingThreadsLeavesTheSettingsAlone)
{
    if (const std::string why = HeapReadyFor(false); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kPiece = size_t(16) << 20, kGrown = size_t(64) << 20;
    std::atomic<bool> stop{false};
    std::thread beside([&stop] {
        while (!stop.load()) {
            void* volatile block = std::malloc(256);
            std::free(block);
        }
    });
    // More than the heap holds free: the reserve grows it.
    malloc_trim(0);
    const size_t asked = (mallinfo2().fordblks + kPiece - 1) / kPiece * kPiece + kGrown;
    const int before = g_settingsChanged.load();
    const char* end = static_cast<char*>(sbrk(0));
    const double resident = ResidentBytes();
    double grown = 0, residentGrown = 0;
    {
        const CHeapReserve reserve(asked);
        grown = double(static_cast<char*>(sbrk(0)) - end);
        residentGrown = ResidentBytes() - resident;
    }
    stop = true;
    beside.join();
    EXPECT_EQ(g_settingsChanged.load() - before, 0);
    EXPECT_GE(grown, double(kGrown - kPiece));
    EXPECT_GE(residentGrown, double(kGrown - kPiece));
}

// A reserve on a heap that holds that much free already (a project read
// after another one was closed) makes that memory ready where it lies and
// does not grow the heap.
TEST(HeapReserve, AReserveReusesTheFreeMemoryTheHeapHolds)
{
    if (const std::string why = HeapReadyFor(false); !why.empty())
        GTEST_SKIP() << why;
    constexpr size_t kFreed = size_t(96) << 20, kAsked = size_t(48) << 20;
    char* spent = static_cast<char*>(std::malloc(kFreed));
    ASSERT_NE(spent, nullptr);
    // Something after it, so that it is free memory within the heap, not
    // at its top.
    void* after = std::malloc(4096);
    std::memset(spent, 1, kFreed);
    std::free(spent);
    const void* end = sbrk(0);
    {
        const CHeapReserve reserve(kAsked);
        EXPECT_EQ(reserve.Reserved(), 0u);
        EXPECT_EQ(sbrk(0), end);
    }
    std::free(after);
}

// The same, for a reserve smaller than the free memory's pieces of 16 MB: it
// faults in what it was asked for, not the whole of its last piece, which
// the work would not use and the trim after it would give back again.
TEST(HeapReserve, AReserveOnFreeMemoryFaultsInWhatItWasAskedFor)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the heap is not glibc's own";
#endif
    CHeapReserve::KeepLargeBlocks();
    constexpr size_t kFreed = size_t(96) << 20, kAsked = size_t(20) << 20;
    char* spent = static_cast<char*>(std::malloc(kFreed));
    ASSERT_NE(spent, nullptr);
    // Something after it, so that it is free memory within the heap, not at
    // its top (blocks that fit free memory earlier tests left are kept too).
    std::vector<void*> kept;
    do
        kept.push_back(std::malloc(4096));
    while (kept.back() && kept.back() < static_cast<void*>(spent) && kept.size() < 100000);
    std::memset(spent, 1, kFreed);
    std::free(spent);
    // The heap's free memory (this block's and what earlier tests left) has
    // its pages back with the system, as after an open.
    malloc_trim(0);
    const double before = ResidentBytes();
    {
        const CHeapReserve reserve(kAsked);
        EXPECT_EQ(reserve.Reserved(), 0u);
        const double grown = ResidentBytes() - before;
        EXPECT_GE(grown, double(kAsked) - double(size_t(2) << 20));
        EXPECT_LE(grown, double(kAsked) + double(size_t(4) << 20));
    }
    for (void* block : kept)
        std::free(block);
}

} // namespace
