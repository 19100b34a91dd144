#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Readies the heap for a burst of small allocations of about `bytes` in all
// (a project file being read makes a few hundred thousand of them): the heap
// grows by that much in one step, on huge pages where the system gives them
// to a process that asks, and its pages are faulted in by one call instead
// of one fault per page as each allocation first touches it. Until the
// object is gone the heap keeps that free memory at its top. A reserve
// never changes the allocator's settings (glibc reads them without a lock,
// and reserves are made while other threads allocate): it works once
// KeepLargeBlocks has set them, and does nothing before.
//
// Only with glibc's allocator and not under the address or thread sanitizers
// (whose allocators are their own): elsewhere it does nothing. Below a few
// megabytes, when the heap has that much free already, or inside another
// reserve (of this or another thread, taken to cover it) it does nothing
// either.
class CHeapReserve
{
public:
    // From now on blocks up to 512 MB (the largest buffers of a project's
    // file, download image and packed image) come from the heap, and the heap
    // keeps up to 512 MB free at its top: a buffer freed after a save, a
    // compare or a compile is reused by the next one instead of being new
    // memory whose every page faults in again. Only where a reserve works
    // (glibc, no sanitizer). The first call sets it; glibc allows that only
    // while no other thread allocates, so the program makes it first thing,
    // before any thread starts, and later calls do nothing. The reserves
    // below work only from then on.
    static void KeepLargeBlocks();

    // Gives the system the whole pages of a heap block that is about to be
    // freed (a project file's bytes, read once): the heap keeps the block's
    // place for the next allocations but not its memory, which a block in
    // the middle of the heap would otherwise keep resident for good. The
    // block's bytes read as zeros afterwards.
    static void GiveBack(void* block, size_t bytes);
    // Faults in the whole pages of a heap block about to be written from its
    // start (on huge pages where given) with one call, instead of one fault
    // per page as the writing reaches it.
    static void MakeReady(void* block, size_t bytes);
    // Faults in, with a few calls, up to `bytes` of the free memory the
    // program's main heap holds below its end (memory given back to the
    // system after an open, which the work to come would otherwise fault
    // in page by page), without growing the heap. On a thread other than the
    // main one, whose heap is its own, makes `bytes` of that heap ready, on
    // huge pages where given, growing it where it has less free; the object
    // returned keeps that memory in the heap until it goes (as a thread's
    // reserve does), so it is to live as long as the work it is made for.
    [[nodiscard]] static CHeapReserve ReadyFree(size_t bytes);

    // Gives the system the free memory of every heap (the threads' heaps
    // included, of threads that ended too), whole pages, as far as no
    // reserve is alive: for after a burst of allocations whose leftovers
    // nothing will reuse soon. The free top of a thread's heap stays (glibc's
    // trim gives back only what lies between its blocks there);
    // FreeGivingBack and GiveBackThisThread give it back too.
    static void GiveBackFree();
    // Runs `release` (the destruction of what a piece of work made), then
    // gives back the free tops of the heaps that threads which have ended
    // left behind (where memory they made and this thread freed returns),
    // and of the heaps of the threads kept alive idle (SetKeptThreads), and
    // the free memory of every heap as GiveBackFree does. Nothing is given
    // back while a reserve is alive.
    static void FreeGivingBack(const std::function<void()>& release);
    // Tells FreeGivingBack how to reach threads kept alive between pieces of
    // work (CHelperCrew), whose heaps no new thread is handed: `eachIdle`
    // runs a function on each of them that is idle and returns once all are
    // done.
    static void SetKeptThreads(void (*eachIdle)(void (*)()));
    // Gives the system the free memory at the top of the calling thread's
    // own heap (a worker whose work made and freed much there), so that the
    // heap does not hold it after the thread has ended, and the free memory
    // of every heap as GiveBackFree does. Nothing while a reserve is alive.
    //
    // Neither changes the allocator's settings, which glibc does not allow
    // while other threads allocate (the download's worker ends beside the
    // user's work): they use only calls any thread may make at any time.
    static void GiveBackThisThread();

    explicit CHeapReserve(size_t bytes);
    // The same for a thread that helper threads wait for before they begin
    // (a reader, whose helpers are given their parts once it has read the
    // file's header): its pages are faulted in as they are first written,
    // on huge pages where given, not ahead, which would hold them back.
    enum EAsWritten { kAsWritten };
    CHeapReserve(size_t bytes, EAsWritten);
    // A reserve of the calling thread's own heap (glibc gives each thread
    // that allocates at the same time as others a heap of its own): for a
    // helper thread whose allocations would otherwise fault in page by page.
    // Its pages are put on huge pages where given but not faulted in ahead.
    // It works beside the other reserves and leaves the thresholds alone.
    enum EThisThread { kThisThread };
    CHeapReserve(size_t bytes, EThisThread);
    ~CHeapReserve();
    CHeapReserve(const CHeapReserve&) = delete;
    CHeapReserve& operator=(const CHeapReserve&) = delete;

    // The bytes made ready (0 when nothing was done).
    size_t Reserved() const { return m_reserved; }

private:
    enum EReadyFree { kReadyFree };
    CHeapReserve(size_t bytes, EReadyFree);
    // Grows the calling thread's heap by `bytes`, on huge pages where given.
    void Grow(size_t bytes);
    // The reserve of the calling thread's heap for the two public
    // constructors above (the main heap's free memory first).
    void MainHeap(size_t bytes);
    // Of a thread's reserve's pieces, keeps a small block of one (m_anchor)
    // so that the heap keeps the memory of them all; gives the pieces to
    // free.
    std::vector<char*> KeepAnchor(std::vector<char*> pieces);

    size_t m_reserved = 0;
    void* m_pad = nullptr;
    void* m_anchor = nullptr;
    bool m_counted = false;
    bool m_thisThread = false;
    bool m_asWritten = false;
};
