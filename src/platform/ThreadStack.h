#pragma once

#include <cstdint>

// Whether an address lies on the calling thread's own stack.
//
// Readers hand out addresses of bindings that are written to once the whole
// record is read; an address on the stack belongs to a reader's local and is
// gone by then. The stack's bounds are asked of the system once per thread.
// An address off the stack (the heap, or a sanitizer's relocated locals) is
// never taken for one on it.
inline bool IsOnThreadStack(const void* place);

namespace threadstack {

struct SBounds
{
    uintptr_t low = 0;
    uintptr_t high = 0; // 0: not known
    bool asked = false;
};

// The calling thread's bounds, asked on its first question. They need no
// initialiser, so the check below is a few instructions where it is made
// (a reader makes it for every binding it reads).
inline thread_local constinit SBounds t_bounds;
void Ask(SBounds& bounds);

} // namespace threadstack

inline bool IsOnThreadStack(const void* place)
{
    threadstack::SBounds& bounds = threadstack::t_bounds;
    if (!bounds.asked) [[unlikely]]
        threadstack::Ask(bounds);
    const uintptr_t at = reinterpret_cast<uintptr_t>(place);
    return bounds.high != 0 && at >= bounds.low && at < bounds.high;
}
