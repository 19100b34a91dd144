#include "platform/ChunkHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KORVINEL_CHUNK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVINEL_CHUNK_ASAN 1
#endif
#endif

#if defined(KORVINEL_CHUNK_ASAN)
#include <sanitizer/asan_interface.h>
#define CHUNK_POISON(at, bytes) ASAN_POISON_MEMORY_REGION((at), (bytes))
#define CHUNK_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION((at), (bytes))
#else
#define CHUNK_POISON(at, bytes) ((void)(at), (void)(bytes))
#define CHUNK_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

// Every object is preceded by 16 bytes naming the chunk it lies in, or null
// for an object that has a heap block of its own; both keep 16-byte
// alignment.
constexpr size_t kAlign = CChunkHeap::kAlignment;
constexpr size_t kHead = 16;
constexpr size_t kLargestFromChunk = CChunkHeap::kChunkBytes / 16;

struct alignas(kAlign) SChunk
{
    // The objects taken from the chunk and not yet deleted, plus kFilling
    // while its thread still takes from it. The thread counts what it takes
    // on its own and settles when it moves on, so that taking costs no
    // atomic operation.
    std::atomic<int64_t> live;
};
static_assert(sizeof(SChunk) == kHead);

constexpr int64_t kFilling = int64_t(1) << 40;

struct SFilling
{
    SChunk* chunk = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    int64_t taken = 0;
    int depth = 0;
};

thread_local constinit SFilling t_filling;
std::atomic<size_t> g_liveChunks{0};
std::atomic<CChunkHeap::FailureHook> g_failureHook{nullptr};
#if defined(KORVINEL_CHUNK_ASAN)
std::atomic<bool> g_chunksUnderSanitizer{false};
#endif

size_t Rounded(size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

// A block of the heap, or std::bad_alloc as operator new gives.
void* HeapBlock(size_t bytes)
{
    if (const CChunkHeap::FailureHook fails = g_failureHook.load(std::memory_order_relaxed); fails && fails(bytes))
        throw std::bad_alloc();
    void* block = std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void Drop(SChunk* chunk, int64_t count) noexcept
{
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) != count)
        return;
    CHUNK_UNPOISON(chunk, CChunkHeap::kChunkBytes);
    chunk->~SChunk();
    std::free(chunk);
    g_liveChunks.fetch_sub(1, std::memory_order_relaxed);
}

void MoveOn(SFilling& filling) noexcept
{
    SChunk* const chunk = filling.chunk;
    if (!chunk)
        return;
    const int64_t taken = filling.taken;
    filling = SFilling{nullptr, nullptr, nullptr, 0, filling.depth};
    Drop(chunk, kFilling - taken);
}

void Begin(SFilling& filling)
{
    MoveOn(filling);
    void* memory = HeapBlock(CChunkHeap::kChunkBytes);
    SChunk* const chunk = new (memory) SChunk{kFilling};
    g_liveChunks.fetch_add(1, std::memory_order_relaxed);
    filling.chunk = chunk;
    filling.next = static_cast<char*>(memory) + sizeof(SChunk);
    filling.end = static_cast<char*>(memory) + CChunkHeap::kChunkBytes;
    filling.taken = 0;
    CHUNK_POISON(filling.next, size_t(filling.end - filling.next));
}

} // namespace

void* CChunkHeap::Allocate(size_t size)
{
    const size_t total = kHead + Rounded(size);
    SFilling& filling = t_filling;
    if (filling.depth > 0 && total <= kLargestFromChunk && ChunksInUse()) {
        if (size_t(filling.end - filling.next) < total)
            Begin(filling);
        char* const at = filling.next;
        filling.next += total;
        ++filling.taken;
        // The sanitizer sees only the object's own bytes: its head and the
        // padding after it stay poisoned, a red zone between neighbours, as
        // between blocks of the sanitizer's own allocator.
        CHUNK_UNPOISON(at, kHead);
        *reinterpret_cast<SChunk**>(at) = filling.chunk;
        CHUNK_POISON(at, kHead);
        CHUNK_UNPOISON(at + kHead, size);
        return at + kHead;
    }
    void* block = HeapBlock(total);
    *static_cast<SChunk**>(block) = nullptr;
    return static_cast<char*>(block) + kHead;
}

void CChunkHeap::Free(void* memory, size_t size) noexcept
{
    if (!memory)
        return;
    char* const at = static_cast<char*>(memory) - kHead;
    CHUNK_UNPOISON(at, kHead);
    SChunk* const chunk = *reinterpret_cast<SChunk**>(at);
    if (!chunk) {
        std::free(at);
        return;
    }
    CHUNK_POISON(at, kHead + Rounded(size));
    Drop(chunk, 1);
}

size_t CChunkHeap::LiveChunks() { return g_liveChunks.load(std::memory_order_relaxed); }

void CChunkHeap::SetFailureHook(FailureHook fails) { g_failureHook.store(fails, std::memory_order_relaxed); }
#if defined(KORVINEL_CHUNK_ASAN)
bool CChunkHeap::ChunksInUse() { return g_chunksUnderSanitizer.load(std::memory_order_relaxed); }

bool CChunkHeap::UseChunksUnderSanitizer(bool on) { return g_chunksUnderSanitizer.exchange(on); }
#else
bool CChunkHeap::ChunksInUse() { return true; }

bool CChunkHeap::UseChunksUnderSanitizer(bool) { return true; }
#endif

CChunkHeapScope::CChunkHeapScope() { ++t_filling.depth; }

CChunkHeapScope::~CChunkHeapScope()
{
    SFilling& filling = t_filling;
    if (--filling.depth == 0)
        MoveOn(filling);
}
