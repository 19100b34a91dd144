/* The heap of the C library's allocator in a macro image (malloc, calloc,
 * realloc, strdup, and the conversions that take memory of it, such as
 * atof). A macro image has no heap region of its own: the C library's
 * allocator asks _sbrk for memory, and _sbrk takes one block of
 * MACRO_HEAP_BYTES of the run-time's allocator (Malloc) the first time it is
 * asked after InitEnvironment, and gives it out from there. Before
 * InitEnvironment, when the run-time gives no block, or when the block is
 * used up, it answers ENOMEM: malloc returns NULL. Every start forgets the
 * block of the start before (InitEnvironment clears this state with all
 * zero-initialised data): it is never given back through the table of an
 * earlier start, whose allocator may be gone.
 *
 * CallFunc links the whole macro library ahead of the C library, so that
 * calloc here is the one every caller gets, the C library's own among them. */
#include "Lib.h"

#include <errno.h>
#include <stddef.h>
#include <sys/reent.h>

#define MACRO_HEAP_BYTES (16u * 1024u)

/* Zero-initialised data: InitEnvironment clears it. */
static struct
{
    char* base;
    UINT used;
} s_heap;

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

/* The C library's calloc multiplies count and size in 32 bits without a
 * check: calloc(2, 0x80000008) gave a block of 16 bytes. A product that
 * does not fit is refused as C asks: NULL, errno ENOMEM. */
void* _calloc_r(struct _reent* reent, size_t count, size_t size)
{
    size_t bytes;
    void* block;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        reent->_errno = ENOMEM;
        return 0;
    }
    block = _malloc_r(reent, bytes);
    if (block)
        memset(block, 0, bytes);
    return block;
}

void* calloc(size_t count, size_t size)
{
    return _calloc_r(_REENT, count, size);
}
