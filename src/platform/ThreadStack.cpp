/*
 * Fills a thread's stack bounds from pthreads, as low up to but not including high.
 */
#include "platform/ThreadStack.h"

#include <pthread.h>

#include <cstddef>

void threadstack::Ask(SBounds& bounds)
{
    bounds = SBounds{};
    // Set before anything can fail, so a failed question is not repeated.
    bounds.asked = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size) {
        bounds.low = reinterpret_cast<uintptr_t>(base);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attr);
}
