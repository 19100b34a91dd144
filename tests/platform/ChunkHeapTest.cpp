#include "platform/ChunkHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CHUNK_TEST_ASAN 1
#endif

namespace {

// A class that takes part, of a given size.
template <size_t N> struct SObject
{
    static void* operator new(size_t size) { return CChunkHeap::Allocate(size); }
    static void operator delete(void* memory, size_t size) noexcept { CChunkHeap::Free(memory, size); }
    explicit SObject(uint8_t fill) { std::memset(bytes, fill, sizeof bytes); }
    uint8_t bytes[N];
};
using SSmall = SObject<40>;
using SLarge = SObject<CChunkHeap::kChunkBytes / 8>;

bool Holds(const SSmall& object, uint8_t fill)
{
    for (uint8_t b : object.bytes)
        if (b != fill)
            return false;
    return true;
}

// The chunks' own tests take objects from chunks under the address
// sanitizer too.
class ChunkHeap : public testing::Test
{
protected:
    void SetUp() override { m_before = CChunkHeap::UseChunksUnderSanitizer(true); }
    void TearDown() override { CChunkHeap::UseChunksUnderSanitizer(m_before); }

private:
    bool m_before = false;
};

} // namespace

// Inside a scope objects share chunks, aligned and apart; outside it, and
// when large, each has its own block. A chunk goes once its thread has
// moved on and its last object is deleted, in whatever order and on
// whatever thread, and not before.
TEST_F(ChunkHeap, AChunkLastsWhileAnObjectTakenFromItLives)
{
    const size_t before = CChunkHeap::LiveChunks();
    auto plain = std::make_unique<SSmall>(1);
    EXPECT_EQ(CChunkHeap::LiveChunks(), before);

    std::vector<std::unique_ptr<SSmall>> objects;
    std::unique_ptr<SLarge> large;
    size_t filled = 0;
    {
        const CChunkHeapScope scope;
        {
            const CChunkHeapScope nested;
            objects.push_back(std::make_unique<SSmall>(0));
        }
        // A nested scope's end does not end the filling of the chunk.
        objects.push_back(std::make_unique<SSmall>(1));
        EXPECT_EQ(CChunkHeap::LiveChunks(), before + 1);
        large = std::make_unique<SLarge>(7);
        EXPECT_EQ(CChunkHeap::LiveChunks(), before + 1);
        // Enough for more than two chunks.
        while (objects.size() < 3 * CChunkHeap::kChunkBytes / sizeof(SSmall))
            objects.push_back(std::make_unique<SSmall>(uint8_t(objects.size())));
        filled = CChunkHeap::LiveChunks() - before;
        EXPECT_GE(filled, 3u);
    }
    EXPECT_EQ(CChunkHeap::LiveChunks(), before + filled);
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(objects[i].get()) % 16, 0u) << i;
        ASSERT_TRUE(Holds(*objects[i], uint8_t(i))) << i;
    }

    // All but the last object, freed on another thread: only the chunk of
    // the last one stays.
    const uint8_t lastFill = uint8_t(objects.size() - 1);
    std::unique_ptr<SSmall> last = std::move(objects.back());
    objects.pop_back();
    std::thread([&objects] { objects.clear(); }).join();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before + 1);
    EXPECT_TRUE(Holds(*last, lastFill));
    last.reset();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before);

    large.reset();
    plain.reset();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before);
}

// Objects made on several threads at once, each in its own scope, and freed
// crossed over: every chunk goes.
TEST_F(ChunkHeap, ThreadsFillChunksOfTheirOwn)
{
    const size_t before = CChunkHeap::LiveChunks();
    constexpr int kThreads = 4;
    std::vector<std::vector<std::unique_ptr<SSmall>>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            const CChunkHeapScope scope;
            for (int i = 0; i < 20000; ++i)
                made[size_t(t)].push_back(std::make_unique<SSmall>(uint8_t(t)));
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(CChunkHeap::LiveChunks(), before + kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (const auto& object : made[size_t(t)])
            ASSERT_TRUE(Holds(*object, uint8_t(t)));
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] { made[size_t((t + 1) % kThreads)].clear(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before);
}

#if defined(CHUNK_TEST_ASAN)
// Only a live object's own bytes are addressable for the address sanitizer:
// not the bytes just before or after it (the red zone to its neighbours),
// nor those of a deleted object or of none yet, while the chunk lives on.
TEST_F(ChunkHeap, OnlyLiveObjectsAreAddressable)
{
    const CChunkHeapScope scope;
    auto kept = std::make_unique<SSmall>(1);
    auto gone = std::make_unique<SSmall>(2);
    auto* const place = reinterpret_cast<char*>(gone.get());
    EXPECT_EQ(__asan_region_is_poisoned(place, sizeof(SSmall)), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(place - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(place + sizeof(SSmall)));
    EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<char*>(kept.get()) + sizeof(SSmall)));
    EXPECT_TRUE(__asan_address_is_poisoned(place + sizeof(SSmall) + 64));
    gone.reset();
    EXPECT_TRUE(__asan_address_is_poisoned(place));
    EXPECT_EQ(__asan_region_is_poisoned(kept.get(), sizeof(SSmall)), nullptr);
}

// Unless chunks are turned on, each object of a scope takes a heap block of
// its own, which the leak checker sees whatever the object's neighbours;
// made with chunks on, an object is freed alike after they are turned off.
TEST(ChunkHeapUnderSanitizer, ObjectsTakeBlocksOfTheirOwnUnlessChunksAreOn)
{
    ASSERT_FALSE(CChunkHeap::ChunksInUse());
    const size_t before = CChunkHeap::LiveChunks();
    std::vector<std::unique_ptr<SSmall>> objects;
    {
        const CChunkHeapScope scope;
        EXPECT_FALSE(CChunkHeap::UseChunksUnderSanitizer(true));
        objects.push_back(std::make_unique<SSmall>(1));
        EXPECT_EQ(CChunkHeap::LiveChunks(), before + 1);
        EXPECT_TRUE(CChunkHeap::UseChunksUnderSanitizer(false));
        for (int i = 0; i < 3; ++i)
            objects.push_back(std::make_unique<SSmall>(uint8_t(2 + i)));
    }
    EXPECT_EQ(CChunkHeap::LiveChunks(), before + 1);
    // The sanitizer's heap block around each object.
    auto block = [](const SSmall& object) {
        void* begin = nullptr;
        size_t bytes = 0;
        __asan_locate_address(const_cast<SSmall*>(&object), nullptr, 0, &begin, &bytes);
        return bytes;
    };
    EXPECT_EQ(block(*objects[0]), CChunkHeap::kChunkBytes);
    for (size_t i = 1; i < objects.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[i].get()) % CChunkHeap::kAlignment, 0u) << i;
        EXPECT_LT(block(*objects[i]), 2 * sizeof(SSmall)) << i;
        EXPECT_TRUE(Holds(*objects[i], uint8_t(1 + i))) << i;
    }
    objects.clear();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before);
}
#endif
