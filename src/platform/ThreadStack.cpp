#include "platform/ThreadStack.h"

#include <pthread.h>

#include <cstdint>

namespace {

struct SStackBounds
{
    uintptr_t low = 0;
    uintptr_t high = 0; // 0: not known
    bool asked = false;
};

SStackBounds AskStackBounds()
{
    SStackBounds bounds;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return bounds;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size) {
        bounds.low = reinterpret_cast<uintptr_t>(base);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attr);
    return bounds;
}

} // namespace

bool IsOnThreadStack(const void* place)
{
    // Asked on the first call, not at the thread's start: a bound that needs
    // no initialiser is reached without a call (readers ask once per binding).
    thread_local constinit SStackBounds t_bounds;
    if (!t_bounds.asked) [[unlikely]] {
        t_bounds = AskStackBounds();
        t_bounds.asked = true;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(place);
    return t_bounds.high != 0 && at >= t_bounds.low && at < t_bounds.high;
}
