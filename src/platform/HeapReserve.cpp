#include "platform/HeapReserve.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <latch>
#include <new>
#include <thread>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KORVINEL_HEAP_RESERVE 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#ifdef KORVINEL_HEAP_RESERVE
// Blocks up to this size come from the heap, not from a mapping of their own:
// every buffer of a whole project file, download image or packed image (a
// project file is at most 256 MiB). A mapping of its own is new memory each
// time, faulted in page by page as it is first written, so a save, a compare
// or a packing of a large project would pay for its pages every time; from
// the heap, the next one reuses them. The heap keeps that much free at its
// top before it gives memory back, so a freed buffer of that size stays.
constexpr size_t kMmapThreshold = size_t(512) << 20;
constexpr size_t kTrimThreshold = kMmapThreshold;
// The heap is grown in pieces below the threshold.
constexpr size_t kPiece = size_t(16) << 20;
constexpr size_t kLeast = size_t(4) << 20;
// The most a reserve makes ready. The heap's top after it is freed holds at
// most about that much and a piece more: kept below the trim threshold, it
// stays in the heap for the work to come instead of going back to the system
// as the last piece is freed (the threshold is set once, KeepLargeBlocks).
constexpr size_t kMost = kTrimThreshold - 2 * kPiece;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr uintptr_t kPage = 4096;
// Faults a range in with one call (Linux 5.14 and later; older kernels
// refuse it and the pages are faulted in as they are touched).
constexpr int kPopulateWrite = 23;
// Reserves alive; an inner one leaves the work to the outer one.
std::atomic<int> g_active{0};
// KeepLargeBlocks has set the allocator's thresholds: before that a piece
// would be a mapping of its own, gone again as it is freed, and a reserve
// does nothing.
std::atomic<bool> g_largeBlocksKept{false};
// The most a thread's heap holds (glibc's heaps beside the main one are at
// most 64 MB each, each on a boundary of its size; a thread's free top lies
// in its last one).
constexpr size_t kThreadHeapMost = size_t(64) << 20;
// How many heaps that ended threads left are given back after a download:
// one per thread a download runs at once (the readers of its snapshot, its
// worker, the compile's tools), with room to spare.
constexpr int kEndedHeaps = 12;
// The block that keeps a thread's reserve in place (KeepAnchor).
constexpr size_t kAnchor = 64;
// Runs a function on each idle thread of those kept alive (SetKeptThreads).
std::atomic<void (*)(void (*)())> g_eachKeptThread{nullptr};

// An address rounded up or down to a multiple of `unit` (a power of two).
uintptr_t Up(uintptr_t at, uintptr_t unit) { return (at + unit - 1) & ~(unit - 1); }
uintptr_t Down(uintptr_t at, uintptr_t unit) { return at & ~(unit - 1); }

// Faults in the pages of [start, end) (whole pages) a huge page's worth at a
// time: one call holds the process's memory map for as long as it faults
// pages in, and a thread that is being started, or whose heap grows, waits
// for it the whole time (on a new process's first open, the read-ahead
// helpers waited for the reader's reserve before they could start).
void Populate(uintptr_t start, uintptr_t end)
{
    start = Up(start, kPage);
    end = Down(end, kPage);
    while (start < end) {
        const uintptr_t to = std::min(end, Down(start, kHugePage) + kHugePage);
        if (madvise(reinterpret_cast<void*>(start), to - start, kPopulateWrite) != 0)
            return;
        start = to;
    }
}

// Puts [start, end) on huge pages where the system gives them, as far as
// whole huge pages reach; with `populate`, faults its pages in.
void Ready(uintptr_t start, uintptr_t end, bool populate)
{
    const uintptr_t hugeStart = Up(start, kHugePage), hugeEnd = Down(end, kHugePage);
    if (hugeEnd > hugeStart)
        madvise(reinterpret_cast<void*>(hugeStart), hugeEnd - hugeStart, MADV_HUGEPAGE);
    if (populate)
        Populate(start, end);
}

// Takes pieces of the heap, up to `bytes`, showing each to `each` (by its
// address) as it comes; stops early when it says so. The pieces taken, to
// go back with FreePieces.
template <class F> std::vector<char*> TakePieces(size_t bytes, F each)
{
    std::vector<char*> pieces;
    // A reserve only makes work quicker: without the memory even for its
    // list, it makes nothing ready instead of failing the work.
    try {
        pieces.reserve(bytes / kPiece + 1);
    } catch (const std::bad_alloc&) {
        return pieces;
    }
    for (size_t got = 0; got < bytes; got += kPiece) {
        char* piece = static_cast<char*>(malloc(kPiece));
        if (!piece)
            break;
        pieces.push_back(piece);
        if (!each(uintptr_t(piece)))
            break;
    }
    return pieces;
}

// Puts the first `used` bytes of a piece of the heap taken by TakePieces (those
// the reserve asked for) on huge pages where the system gives them, as far as
// whole huge pages reach; with `populate`, faults them in with one call. The
// rest of the last piece is no memory of the program's until it is written,
// and then on small pages: a huge page past what the reserve asked for would
// be in memory whole as soon as its first block is written, and count to an
// open's peak for nothing.
void ReadyPiece(uintptr_t start, bool populate, size_t used = kPiece)
{
    // Each piece on its own: the pieces need not lie side by side.
    Ready(start, start + std::min(used, kPiece), populate);
}

// The pieces back to the heap, the last taken first.
void FreePieces(const std::vector<char*>& pieces)
{
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        free(*it);
}

// Takes pieces of the main heap's free memory, below its end, up to `bytes`,
// and faults in the part of each that `bytes` asks for with one call (memory
// given back to the system after an open, which the work to come would
// otherwise fault in page by page); stops at the first piece that would grow
// the heap. Gives the bytes made ready. The rest of the last piece stays as
// it was: faulting it in would clear pages the work does not use, which the
// trim after it then gives back again. Asking the allocator how much it holds
// free instead walks every free block of every heap, which after a large
// project has been closed takes longer than the work it would spare.
size_t ReadyFreeBelowEnd(size_t bytes, bool populate = true)
{
    const uintptr_t end = uintptr_t(sbrk(0));
    size_t found = 0;
    FreePieces(TakePieces(bytes, [end, bytes, populate, &found](uintptr_t start) {
        if (start + kPiece > end)
            return false; // from beyond the heap's end, or not from the main heap
        const size_t wanted = std::min(kPiece, bytes - found);
        if (populate)
            Populate(start, start + wanted);
        found += wanted;
        return true;
    }));
    return found;
}

// Gives the system the pages of the free top of the calling thread's heap,
// which glibc gives back by itself only when the top outgrows the trim
// threshold (never, at the threshold of KeepLargeBlocks). Pieces are taken
// from it, as far as a thread's heap reaches, their pages given back, and
// the pieces freed again: only calls that are safe while other threads
// allocate (the allocator's settings are left alone). A piece that does not
// fit the top comes from a new heap, which goes again as the piece is freed.
void GiveBackOwnTop()
{
    const std::vector<char*> pieces = TakePieces(kThreadHeapMost + kPiece, [](uintptr_t) { return true; });
    for (char* piece : pieces)
        CHeapReserve::GiveBack(piece, kPiece);
    FreePieces(pieces);
}

// Gives back the free tops of the heaps that threads which have ended left
// behind (memory freed there after they ended: a snapshot's units freed on
// the main thread, in the heaps of the threads that read it). glibc hands
// such a heap to the next thread that starts; threads started together each
// take one of their own. Each gives back its heap's top, and none ends
// before all have taken theirs.
void GiveBackEndedThreadsHeaps()
{
    std::latch taken(kEndedHeaps);
    std::vector<std::thread> threads;
    threads.reserve(kEndedHeaps);
    for (int i = 0; i < kEndedHeaps; ++i) {
        try {
            threads.emplace_back([&taken] {
                // The first block a thread takes gives it its heap.
                void* volatile first = malloc(1);
                free(first);
                GiveBackOwnTop();
                taken.arrive_and_wait();
            });
        } catch (...) {
            // No more threads to be had: those started need not wait.
            taken.count_down(kEndedHeaps - i);
            break;
        }
    }
    for (std::thread& thread : threads)
        thread.join();
}
#endif

} // namespace

void CHeapReserve::KeepLargeBlocks()
{
#ifdef KORVINEL_HEAP_RESERVE
    static std::atomic<bool> asked{false};
    if (asked.exchange(true))
        return;
    if (mallopt(M_MMAP_THRESHOLD, int(kMmapThreshold)) == 1 && mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold)) == 1)
        g_largeBlocksKept.store(true, std::memory_order_release);
#endif
}

void CHeapReserve::SetKeptThreads(void (*eachIdle)(void (*)()))
{
#ifdef KORVINEL_HEAP_RESERVE
    g_eachKeptThread.store(eachIdle);
#else
    (void)eachIdle;
#endif
}

void CHeapReserve::GiveBack(void* block, size_t bytes)
{
#ifdef KORVINEL_HEAP_RESERVE
    const uintptr_t start = Up(uintptr_t(block), kPage), end = Down(uintptr_t(block) + bytes, kPage);
    if (block && end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
#else
    (void)block;
    (void)bytes;
#endif
}

void CHeapReserve::GiveBackFree()
{
#ifdef KORVINEL_HEAP_RESERVE
    if (g_active.load() == 0)
        malloc_trim(0);
#endif
}

void CHeapReserve::FreeGivingBack(const std::function<void()>& release)
{
    release();
#ifdef KORVINEL_HEAP_RESERVE
    if (g_active.load() != 0)
        return;
    GiveBackEndedThreadsHeaps();
    // Threads kept alive hold their heaps: each gives back its own top.
    if (auto each = g_eachKeptThread.load())
        each(GiveBackOwnTop);
    GiveBackFree();
#endif
}

void CHeapReserve::GiveBackThisThread()
{
#ifdef KORVINEL_HEAP_RESERVE
    if (g_active.load() != 0)
        return;
    if (gettid() != getpid())
        GiveBackOwnTop();
    // The free memory between the heaps' blocks (glibc's trim), this
    // thread's own included.
    GiveBackFree();
#endif
}

void CHeapReserve::MakeReady(void* block, size_t bytes)
{
#ifdef KORVINEL_HEAP_RESERVE
    const uintptr_t start = uintptr_t(block), end = start + bytes;
    if (!block || bytes < kLeast)
        return;
    Ready(start, end, true);
#else
    (void)block;
    (void)bytes;
#endif
}

CHeapReserve::CHeapReserve(size_t bytes) { MainHeap(bytes); }

CHeapReserve::CHeapReserve(size_t bytes, EAsWritten) : m_asWritten(true) { MainHeap(bytes); }

void CHeapReserve::MainHeap(size_t bytes)
{
#ifdef KORVINEL_HEAP_RESERVE
    if (bytes < kLeast || !g_largeBlocksKept.load(std::memory_order_acquire))
        return;
    if (g_active.fetch_add(1) != 0) {
        g_active.fetch_sub(1);
        return;
    }
    m_counted = true;
    bytes = std::min(bytes, kMost);
    // A heap with that much free already (a project read after another was
    // closed, a copy read after the free memory went back to the system)
    // reuses it: its free memory is made ready where it lies (or, as
    // written, left to fault in as the work writes it), and the heap is not
    // grown, which would fault in new pages for nothing. (On a thread of its
    // own, whose heap is not the main one, it is grown.)
    if (gettid() == getpid() && ReadyFreeBelowEnd(bytes, !m_asWritten) >= bytes)
        return;
    // The allocator's settings stay as KeepLargeBlocks made them: glibc
    // reads them without a lock, and the open's helper threads allocate
    // while this runs. The pieces freed stay in the heap since its top stays
    // below the trim threshold (kMost).
    Grow(bytes);
#else
    (void)bytes;
#endif
}

CHeapReserve::CHeapReserve(size_t bytes, EThisThread) : m_thisThread(true)
{
#ifdef KORVINEL_HEAP_RESERVE
    if (bytes >= kLeast && g_largeBlocksKept.load(std::memory_order_acquire))
        Grow(std::min(bytes, kMost));
#else
    (void)bytes;
#endif
}

CHeapReserve CHeapReserve::ReadyFree(size_t bytes)
{
    return CHeapReserve(bytes, kReadyFree);
}

CHeapReserve::CHeapReserve(size_t bytes, EReadyFree)
{
#ifdef KORVINEL_HEAP_RESERVE
    // A thread of its own (a download's worker) allocates from a heap of its
    // own, which the reserves of an open never made ready: there the whole
    // amount is made ready, on huge pages where given, as free memory or as
    // new, since the work to come will take it either way. Its pieces past
    // the heap's first mapping would go back to the system as soon as they
    // are freed: a block kept at the head of the last one keeps them.
    if (!g_largeBlocksKept.load(std::memory_order_acquire))
        return;
    if (gettid() != getpid()) {
        FreePieces(KeepAnchor(TakePieces(bytes, [](uintptr_t start) {
            ReadyPiece(start, true);
            return true;
        })));
        return;
    }
    // Only the main heap ends where the program break is; elsewhere a piece
    // cannot be told from new memory, and nothing is done.
    ReadyFreeBelowEnd(bytes);
#else
    (void)bytes;
#endif
}

void CHeapReserve::Grow(size_t bytes)
{
#ifdef KORVINEL_HEAP_RESERVE
    const bool populate = !m_thisThread && !m_asWritten;
    // A helper thread's pages fault in as it touches them: threads faulting
    // in whole reserves at once only wait for each other. So do the pages of
    // a reader whose helpers wait for it (kAsWritten).
    size_t left = bytes;
    const std::vector<char*> pieces = TakePieces(bytes, [populate, &left](uintptr_t start) {
        ReadyPiece(start, populate, left);
        left -= std::min(left, kPiece);
        return true;
    });
    m_reserved = pieces.size() * kPiece;
    const uintptr_t start = pieces.empty() ? 0 : uintptr_t(pieces.front());
    FreePieces(m_thisThread ? KeepAnchor(pieces) : pieces);
    // The pieces start where the heap ended (a thread's heap, after its own
    // header), seldom on a huge page's boundary: the part before the first
    // boundary is on small pages, each faulted in on its own when first
    // written, which in some virtual machines costs more than the work done
    // on it. A block up to that boundary, held while the reserve lasts, makes
    // the allocations that follow start on huge pages.
    if (start != 0) {
        const uintptr_t hugeStart = Up(start, kHugePage);
        if (hugeStart > start && hugeStart - start < kPiece)
            m_pad = malloc(hugeStart - start);
    }
#else
    (void)bytes;
#endif
}

#ifdef KORVINEL_HEAP_RESERVE
std::vector<char*> CHeapReserve::KeepAnchor(std::vector<char*> pieces)
{
    // A thread's heap is a chain of mappings of at most 64 MB each (each on
    // a boundary of its size), and glibc unmaps the last one as soon as
    // nothing in it is in use (the ones before it, in turn, as they empty
    // too). A reserve past the first mapping would go as soon as its pieces
    // are freed, huge-page advice and all, and the reading then grow the
    // heap again in steps of a few pages, each faulted in on its own: a
    // helper reading a large part (a two-processor machine gives one helper
    // half the file) did most of its work on such memory. A small block at
    // the head of the first piece in the last piece's mapping, kept while
    // the reserve lasts, keeps every mapping; the pieces after it join the
    // heap's free top again, from which blocks come quickest. Shrinking in
    // place leaves the block where the piece was.
    if (pieces.empty())
        return pieces;
    const uintptr_t lastMapping = uintptr_t(pieces.back()) & ~(uintptr_t(kThreadHeapMost) - 1);
    const auto head = std::find_if(pieces.begin(), pieces.end(), [lastMapping](char* piece) {
        return (uintptr_t(piece) & ~(uintptr_t(kThreadHeapMost) - 1)) == lastMapping;
    });
    char* kept = *head;
    pieces.erase(head);
    m_anchor = realloc(kept, kAnchor);
    if (!m_anchor)
        pieces.push_back(kept);
    return pieces;
}
#endif

CHeapReserve::~CHeapReserve()
{
#ifdef KORVINEL_HEAP_RESERVE
    if (m_counted)
        g_active.fetch_sub(1);
    free(m_pad);
    if (m_reserved != 0 && m_thisThread) {
        // The free top of this thread's heap, which the system's trim leaves
        // alone in a thread's heap: on huge pages, the last one the thread's
        // allocations reached is resident whole. A block taken from the top
        // gives its pages back and returns to it.
        if (void* top = malloc(kPiece)) {
            GiveBack(top, kPiece);
            free(top);
        }
    }
    // Last: a part of the heap that the reading did not reach goes back to
    // the system with it.
    free(m_anchor);
#endif
}
