/* The heap of the C library's allocator in a macro image (malloc, calloc,
 * realloc, strdup, and the conversions that take memory of it, such as
 * atof). A macro image has no heap region of its own: the C library's
 * allocator asks _sbrk for memory, and _sbrk takes one block of
 * MACRO_HEAP_BYTES of the run-time's allocator (Malloc) the first time it is
 * asked after InitEnvironment, and gives it out from there. Before
 * InitEnvironment, when the run-time gives no block, or when the block is
 * used up, it answers ENOMEM: malloc returns NULL. InitEnvironment gives the
 * block back to the run-time before it starts anew (MacroHeapRelease).
 *
 * An object of its own in the library: an image gets it only when the C
 * library's allocator is linked in. */
#include "Lib.h"

#include <errno.h>
#include <stddef.h>

#define MACRO_HEAP_BYTES (16u * 1024u)

/* Zero-initialised data: InitEnvironment clears it. */
static struct
{
    char* base;
    UINT used;
} s_heap;

void MacroHeapRelease(void);

void* _sbrk(ptrdiff_t increment)
{
    char* start;
    /* RAM holds what the panel left there until InitEnvironment has run. */
    if (!MacroEnv()) {
        errno = ENOMEM;
        return (void*)-1;
    }
    if (!s_heap.base) {
        s_heap.base = (char*)Malloc(MACRO_HEAP_BYTES);
        if (!s_heap.base) {
            errno = ENOMEM;
            return (void*)-1;
        }
        /* The allocator's chunks are aligned on 8 bytes. */
        s_heap.used = (UINT)(-(UINT)s_heap.base & 7u);
    }
    if (increment < 0 ? (UINT)-increment > s_heap.used : (UINT)increment > MACRO_HEAP_BYTES - s_heap.used) {
        errno = ENOMEM;
        return (void*)-1;
    }
    start = s_heap.base + s_heap.used;
    s_heap.used += (UINT)increment;
    return start;
}

void MacroHeapRelease(void)
{
    if (MacroEnv() && s_heap.base)
        Free(s_heap.base);
    s_heap.base = 0;
    s_heap.used = 0;
}
