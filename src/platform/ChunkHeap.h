#pragma once

#include <cstddef>

// Objects made in a burst on one thread (the units of a project file being
// read: tens of thousands of them, one after the other) taken from large
// chunks in turn instead of one heap block each. Taking one is a few
// instructions with no lock, and the objects lie in the order they were
// made. A class takes part by routing its operator new and delete here;
// outside a CChunkHeapScope on the calling thread its objects come from the
// heap one by one as before.
//
// Every object keeps its own lifetime: it may be deleted on its own, on any
// thread, at any time. A chunk goes back to the heap when the last object
// taken from it is deleted and its thread has moved on from it, so a chunk
// outlives its objects only while one of them is alive.
//
// Under the address sanitizer only the bytes of live objects are addressable:
// a use after delete, and a write past an object into the red zone before
// the next one, are still reported. Its leak checker, though, sees heap
// blocks, not the objects inside them: a leaked object whose chunk holds a
// live one would go unreported. So in a build with the sanitizer every
// object takes a heap block of its own unless chunks are turned on
// (UseChunksUnderSanitizer), as the chunks' own tests do.
class CChunkHeap
{
public:
    // What every object gets: as much as operator new gives a class that
    // does not ask for more. A class that does ask for more cannot take
    // part (CUnit's operator new refuses to compile for it).
    static constexpr size_t kAlignment = 16;
    static_assert(kAlignment >= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    // Memory for an object of `size` bytes, kAlignment-aligned; throws
    // std::bad_alloc as operator new does.
    static void* Allocate(size_t size);
    // Ends the life of memory Allocate gave for `size` bytes; null is a no-op.
    static void Free(void* memory, size_t size) noexcept;

    // The chunks' size: objects larger than a sixteenth of it come from the
    // heap one by one.
    static constexpr size_t kChunkBytes = size_t(256) << 10;

    // How many chunks hold live objects or are being filled (tests).
    static size_t LiveChunks();

    // Lets the heap blocks Allocate takes fail as when memory runs out
    // (std::bad_alloc) wherever `fails`, asked with the block's size before
    // each one on the allocating thread, says so; null: never (tests of
    // what the readers do then).
    using FailureHook = bool (*)(size_t bytes);
    static void SetFailureHook(FailureHook fails);
    // Whether scopes take objects from chunks: always without the address
    // sanitizer; with it only after UseChunksUnderSanitizer(true). Objects
    // taken either way are freed alike whatever the setting is later.
    static bool ChunksInUse();
    // Turns chunks on or off in a build with the address sanitizer, for
    // every thread (tests of the chunks); returns the setting before. Does
    // nothing without the sanitizer.
    static bool UseChunksUnderSanitizer(bool on);
};

// While alive, the calling thread's objects of classes that take part come
// from chunks. Scopes nest; the outermost one leaves the chunk it fills.
class CChunkHeapScope
{
public:
    CChunkHeapScope();
    ~CChunkHeapScope();
    CChunkHeapScope(const CChunkHeapScope&) = delete;
    CChunkHeapScope& operator=(const CChunkHeapScope&) = delete;
};
