// What the C library and the compiler's code ask of the system, for the
// Windows CE panels' C-code library, which runs without an operating system
// of its own beneath the C library (./link builds each part on its own, with
// RUNTIME_PART set to its name, into the archive Release/Runtime.a, so that a
// library gets only the parts its code needs):
//   guard   the guards of function-local statics (__cxa_guard_*), and the
//           registration of their destructors (__aeabi_atexit, __dso_handle)
//   heap    _sbrk: the memory of malloc (strdup, ...) from a fixed arena, and
//           posix_memalign, through which the C library's aligned_alloc asks
//           for its memory
//   calloc  calloc, which refuses a count and size whose product does not fit
//   files   the file and process calls of the C library, which a library
//           without files answers with an error (_write, _read, _close, ...)
//   exit    _exit, _kill, _getpid, exit and atexit: abort() and exit() stop at
//           a trap the panel reports
//   new     the C++ allocation operators (new, new[], delete, delete[], their
//           sized, nothrow and aligned forms) over malloc and free, and
//           std::nothrow
#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#undef errno
extern "C" int* __errno(void);

namespace {
int Fail(int code)
{
    *__errno() = code;
    return -1;
}
} // namespace

#if defined(RUNTIME_PART_guard)
// The guard's first byte tells whether the object was made; its second byte
// is a lock held while one caller makes it (SWPB is the exchange an ARMv4T
// core has), so that two threads never make it twice.
namespace {
unsigned char Exchange(volatile unsigned char* place, unsigned char value)
{
    unsigned char old;
    __asm__ volatile("swpb %0, %1, [%2]" : "=&r"(old) : "r"(value), "r"(place) : "memory");
    return old;
}
} // namespace

extern "C" int __cxa_guard_acquire(int* guard)
{
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(guard);
    if (bytes[0])
        return 0;
    while (Exchange(bytes + 1, 1) != 0) {
    }
    if (bytes[0]) {
        bytes[1] = 0;
        return 0;
    }
    return 1;
}

extern "C" void __cxa_guard_release(int* guard)
{
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(guard);
    bytes[0] = 1;
    bytes[1] = 0;
}

extern "C" void __cxa_guard_abort(int* guard)
{
    reinterpret_cast<volatile unsigned char*>(guard)[1] = 0;
}

// The library is unloaded with its process: destructors of function-local
// statics are not run.
extern "C" void* __dso_handle = &__dso_handle;

extern "C" int __aeabi_atexit(void*, void (*)(void*), void*)
{
    return 0;
}

extern "C" int __cxa_atexit(void (*)(void*), void*, void*)
{
    return 0;
}
#endif

#if defined(RUNTIME_PART_heap)
namespace {
constexpr size_t kArena = 32 * 1024;
alignas(8) char g_arena[kArena];
size_t g_used;
} // namespace

extern "C" void* _sbrk(ptrdiff_t increment)
{
    if (increment < 0 ? size_t(-increment) > g_used : size_t(increment) > kArena - g_used) {
        Fail(ENOMEM);
        return reinterpret_cast<void*>(-1);
    }
    void* start = g_arena + g_used;
    g_used += size_t(increment);
    return start;
}

extern "C" void* memalign(size_t alignment, size_t size);

// The C library's aligned_alloc calls this, which the library itself lacks.
// Any power of two is taken as an alignment (the PC's aligned_alloc takes
// them all; malloc's own alignment serves the small ones).
extern "C" int posix_memalign(void** memory, size_t alignment, size_t size)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *memory = block;
    return 0;
}
#endif

#if defined(RUNTIME_PART_calloc)
#include <stdlib.h>
#include <string.h>
#include <sys/reent.h>

// The C library's calloc multiplies count and size without a check:
// calloc(2, 0x80000008) gave a block of 16 bytes. A product that does not
// fit is refused as C asks: NULL, errno ENOMEM. A part of its own, taken
// when the library's code calls calloc; the C library's own calls (the
// small blocks of its number conversions) may take its calloc instead.
extern "C" void* _calloc_r(struct _reent* reent, size_t count, size_t size)
{
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        reent->_errno = ENOMEM;
        return nullptr;
    }
    void* block = _malloc_r(reent, bytes);
    if (block)
        memset(block, 0, bytes);
    return block;
}

extern "C" void* calloc(size_t count, size_t size)
{
    return _calloc_r(_REENT, count, size);
}
#endif

#if defined(RUNTIME_PART_files)
struct stat;
struct tms;
struct timeval;
extern "C" {
int _write(int, const void*, size_t) { return Fail(EBADF); }
int _read(int, void*, size_t) { return Fail(EBADF); }
int _close(int) { return Fail(EBADF); }
long _lseek(int, long, int) { return Fail(EBADF); }
int _fstat(int, struct stat*) { return Fail(EBADF); }
int _isatty(int) { return Fail(ENOTTY), 0; }
int _open(const char*, int, ...) { return Fail(ENOSYS); }
int _unlink(const char*) { return Fail(ENOSYS); }
int _link(const char*, const char*) { return Fail(ENOSYS); }
int _stat(const char*, struct stat*) { return Fail(ENOSYS); }
int _gettimeofday(struct timeval*, void*) { return Fail(ENOSYS); }
int getentropy(void*, size_t) { return Fail(ENOSYS); }
long _times(struct tms*) { return Fail(ENOSYS); }
}
#endif

#if defined(RUNTIME_PART_exit)
extern "C" {
int _getpid(void) { return 1; }
int _kill(int, int) { return Fail(EINVAL); }
void _exit(int)
{
    for (;;)
        __builtin_trap();
}
// The C library's exit would run the functions registered with atexit,
// which it keeps with a static constructor of its own (a Windows CE library
// runs none): an action that exits stops at the trap, and what it registers
// is never run, as the library is unloaded with its process.
void exit(int code)
{
    _exit(code);
}
int atexit(void (*)(void)) { return 0; }
}
#endif

#if defined(RUNTIME_PART_new)
#include <new>
#include <stdlib.h>

extern "C" void* memalign(size_t alignment, size_t size);

// The actions are built without exceptions, so the compiler takes what a
// plain new gives as an object: without memory it stops the action at a
// trap the panel reports, as abort() does, rather than give NULL to code
// that writes through it. new (std::nothrow) gives NULL.
namespace {
void* Allocate(size_t size)
{
    return malloc(size ? size : 1);
}

// The compiler asks for these only for a power of two above malloc's own.
void* AllocateAligned(size_t size, std::align_val_t alignment)
{
    return memalign(static_cast<size_t>(alignment), size ? size : 1);
}

void* Required(void* block)
{
    if (!block)
        for (;;)
            __builtin_trap();
    return block;
}
} // namespace

namespace std {
const nothrow_t nothrow{};
} // namespace std

void* operator new(size_t size) { return Required(Allocate(size)); }
void* operator new[](size_t size) { return Required(Allocate(size)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(size_t size, std::align_val_t alignment) { return Required(AllocateAligned(size, alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) { return Required(AllocateAligned(size, alignment)); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}
// Blocks of every form go back to free, which knows their size.
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { free(block); }

// A pure virtual function called while its object is made or unmade.
extern "C" void __cxa_pure_virtual()
{
    for (;;)
        __builtin_trap();
}
#endif
