/* The macro library linked into every macro image (ARMTool/Lib/libmacro.a).
 * Built by the build with the ARM cross compiler; see ARMTool/Include/Lib.h. */
#include "Lib.h"

#include <setjmp.h>
#include <stddef.h>
#include <sys/reent.h>

/* Set by the linker script CallFunc writes: the initialised data in RAM
 * and its copy in the load region, the zero-initialised data, and the
 * image's own key (a checksum of its source and layout). */
extern char __macro_data_load[];
extern char __macro_data_start[];
extern char __macro_data_end[];
extern char __macro_bss_start[];
extern char __macro_bss_end[];
extern char __macro_image_key[];

/* The ports whose free communication (Enter) a macro that ends early gives
 * back: those Lib.h names. */
#define MACRO_PORTS 8

/* How a macro call goes back to the run-time when the macro ends early
 * (exit, abort, or the C library stopping at a failed check of its own):
 * one for each macro call under way, the innermost in s_lib.call (a macro
 * may be called while another waits in a service of the run-time; the
 * run-time runs macros one at a time, as the one C library state of the
 * image asks). What the macro had taken of the run-time when it was called
 * stays taken; what it took since is given back. */
typedef struct MacroCall
{
    jmp_buf back;
    struct MacroCall* outer;
    UINT locks;
    WORD entered[MACRO_PORTS];
} MacroCall;

/* The library's state. Until InitEnvironment has run, RAM holds whatever the
 * panel left there: a memory test's pattern, zeros, another image's data, or
 * this image's own state of an earlier start. The state counts only when
 * three seal words beside it hold what InitEnvironment computes from the
 * environment and the image's key: 96 bits that no fill pattern or random
 * content matches, and that a macro writing past its own variables destroys
 * rather than forges. A run-time that starts again with RAM kept finds the
 * seals of its earlier start; the seal of the table's contents tells that
 * start from this one wherever the new table differs from the old (another
 * place, or other data where the old one was). */
#define MACRO_SEAL_WORDS 3
static struct
{
    const MacroEnvironment* environment;
    UINT seal[MACRO_SEAL_WORDS];
    UINT contents;
    MacroCall* call;
    UINT locks;                /* Lock calls not yet undone by Unlock */
    WORD entered[MACRO_PORTS]; /* Enter calls not yet undone by Leave, by port */
    WORD noWord[MACRO_NO_PANEL_WORDS];
    BYTE noBit[MACRO_NO_PANEL_WORDS];
} s_lib;

/* A 32-bit mix in which every bit of the input changes about half of the
 * result. */
static UINT Mix(UINT x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

/* Seal word n of an environment: the environment, the image's key and n. */
static UINT Seal(const MacroEnvironment* environment, UINT n)
{
    return Mix((UINT)environment ^ (UINT)__macro_image_key ^ (n * 0x9E3779B9u)) ^ ((UINT)__macro_image_key >> n);
}

/* The table's words as far as the run-time says it reaches (no further than
 * this library's own table), mixed with the image's key. */
static UINT Contents(const MacroEnvironment* environment)
{
    const UINT* word = (const UINT*)environment;
    const UINT size = environment->size < sizeof *environment ? environment->size : sizeof *environment;
    UINT x = Mix((UINT)__macro_image_key ^ size);
    UINT i;
    for (i = 0; i < size / sizeof *word; ++i)
        x = Mix(x ^ word[i]) + i;
    return x;
}

/* Whether this image's InitEnvironment has run (in this start or, with RAM
 * kept, in one before). */
static BOOL Started(void)
{
    UINT n;
    for (n = 0; n < MACRO_SEAL_WORDS; ++n) {
        if (s_lib.seal[n] != Seal(s_lib.environment, n + 1))
            return FALSE;
    }
    return TRUE;
}

/* A table the library may use: word-aligned, as the run-time's is. */
static BOOL Usable(const MacroEnvironment* environment)
{
    return environment && ((UINT)environment & 3u) == 0;
}

static const MacroEnvironment* Environment(void)
{
    return Started() && Usable(s_lib.environment) ? s_lib.environment : 0;
}

/* Whether the state is that of this start: InitEnvironment has run, and its
 * table still holds what it held then. */
static BOOL ThisStart(void)
{
    return Started() && (!Usable(s_lib.environment) || s_lib.contents == Contents(s_lib.environment));
}

/* The C library's per-program state (errno and the like). Its pointer lies
 * in the image's constants, so the C library reaches the state in the
 * image's own RAM even before InitEnvironment has copied the initialised
 * data. The state itself is initialised data, which every start gives its
 * values. The linker drops both when the macros use nothing of the C
 * library that needs them. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers" /* C library's initialiser leaves the rest zero */
static struct _reent s_reent __attribute__((used)) = _REENT_INIT(s_reent);
#pragma GCC diagnostic pop
__asm__(".section .rodata._impure_ptr, \"a\", %progbits\n"
        ".balign 4\n"
        ".global _impure_ptr\n"
        ".global _global_impure_ptr\n"
        "_impure_ptr:\n"
        "_global_impure_ptr:\n"
        ".word s_reent\n"
        ".previous\n");

/* What C promises before main: initialised data holds its values (copied
 * from the load region) and all other static data is zero; the library's
 * state, the C library's and its allocator's among them. Nothing of an
 * earlier start is kept, nor given back through that start's table: the
 * heap's block of an earlier start is forgotten. */
static void StartAfresh(void)
{
    const UINT dataBytes = (UINT)__macro_data_end - (UINT)__macro_data_start;
    if ((UINT)__macro_data_start != (UINT)__macro_data_load)
        memmove(__macro_data_start, __macro_data_load, dataBytes);
    memset(__macro_bss_start, 0, (UINT)__macro_bss_end - (UINT)__macro_bss_start);
}

void InitEnvironment(const MacroEnvironment* environment)
{
    UINT n;
    StartAfresh();
    s_lib.environment = environment;
    if (Usable(environment))
        s_lib.contents = Contents(environment);
    for (n = 0; n < MACRO_SEAL_WORDS; ++n)
        s_lib.seal[n] = Seal(environment, n + 1);
}

/* Every entry of the function table but InitEnvironment calls its macro
 * function through here (CallFunc writes the entries). A call before this
 * start's InitEnvironment runs on a C library started afresh, with no
 * run-time: every library call answers zero or FALSE, malloc NULL. */
void __macro_call(void (*function)(void))
{
    MacroCall call;
    UINT port;
    if (!ThisStart())
        StartAfresh();
    call.outer = s_lib.call;
    call.locks = s_lib.locks;
    memcpy(call.entered, s_lib.entered, sizeof call.entered);
    s_lib.call = &call;
    if (setjmp(call.back) == 0) {
        function();
    } else {
        /* The ports, then the lock, as a macro takes the lock first. */
        for (port = 0; port < MACRO_PORTS; ++port) {
            while (s_lib.entered[port] > call.entered[port])
                Leave((BYTE)port);
        }
        while (s_lib.locks > call.locks)
            Unlock();
    }
    s_lib.call = call.outer;
}

/* The macro ends here and its call returns to the run-time. */
static void __attribute__((noreturn)) EndMacro(void)
{
    if (s_lib.call)
        longjmp(s_lib.call->back, 1);
    /* Outside every macro call (nothing of the library calls this there):
     * a stop the run-time sees rather than a loop. */
    for (;;)
        __builtin_trap();
}

/* A macro image is no program that could end: exit, abort and the C
 * library's own stops (a failed check such as "Balloc succeeded" when its
 * heap is used up) end the macro, whose call returns to the run-time.
 * Functions registered with atexit are not run. These come before the C
 * library's in the link (CallFunc links the whole macro library first). */
void _exit(int status)
{
    (void)status;
    EndMacro();
}

void exit(int status)
{
    (void)status;
    EndMacro();
}

void abort(void)
{
    EndMacro();
}

void __assert_func(const char* file, int line, const char* function, const char* expression)
{
    (void)file;
    (void)line;
    (void)function;
    (void)expression;
    EndMacro();
}

void __assert(const char* file, int line, const char* expression)
{
    (void)file;
    (void)line;
    (void)expression;
    EndMacro();
}

const MacroEnvironment* MacroEnv(void)
{
    return Environment();
}

/* A service of the run-time, or null when it offers none. A table shorter
 * than ours (an older run-time) has none of the members beyond its size. */
#define SERVICE(member)                                                                                  \
    ((Environment() && Environment()->size >= offsetof(MacroEnvironment, member) + sizeof(Environment()->member)) \
         ? Environment()->member                                                                         \
         : 0)

WORD* MacroPsw(void)
{
    WORD* psw = SERVICE(psw);
    if (psw)
        return psw;
    memset(s_lib.noWord, 0, sizeof s_lib.noWord);
    return s_lib.noWord;
}

BYTE* MacroPsb(void)
{
    BYTE* psb = SERVICE(psb);
    if (psb)
        return psb;
    memset(s_lib.noBit, 0, sizeof s_lib.noBit);
    return s_lib.noBit;
}

static BYTE* PsbAt(WORD bit)
{
    BYTE* psb = SERVICE(psb);
    return psb && bit < SERVICE(psbCount) ? psb + bit : 0;
}

BYTE GetPSBStatus(WORD bit)
{
    BYTE* b = PsbAt(bit);
    return b ? (BYTE)(*b != 0) : 0;
}

void SetPSB(WORD bit)
{
    BYTE* b = PsbAt(bit);
    if (b)
        *b = 1;
}

void ResetPSB(WORD bit)
{
    BYTE* b = PsbAt(bit);
    if (b)
        *b = 0;
}

BOOL Read(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, void* buffer)
{
    BOOL (*read)(BYTE, WORD, DWORD, DWORD, DWORD, BYTE, void*) = SERVICE(read);
    return read && buffer ? read(port, station, object, address, sub, type, buffer) : FALSE;
}

BOOL Reads(BYTE port, WORD station, DWORD object, DWORD address, WORD count, void* buffer)
{
    BOOL (*reads)(BYTE, WORD, DWORD, DWORD, WORD, void*) = SERVICE(reads);
    return reads && buffer ? reads(port, station, object, address, count, buffer) : FALSE;
}

BOOL Write(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, DWORD value)
{
    BOOL (*write)(BYTE, WORD, DWORD, DWORD, DWORD, BYTE, DWORD) = SERVICE(write);
    return write ? write(port, station, object, address, sub, type, value) : FALSE;
}

BOOL Writes(BYTE port, WORD station, DWORD object, DWORD address, WORD count, const void* buffer)
{
    BOOL (*writes)(BYTE, WORD, DWORD, DWORD, WORD, const void*) = SERVICE(writes);
    return writes && buffer ? writes(port, station, object, address, count, buffer) : FALSE;
}

BOOL Send(BYTE ComNO, BYTE* pSndBuf, WORD Len)
{
    BOOL (*send)(BYTE, const BYTE*, WORD) = SERVICE(send);
    return send && pSndBuf ? send(ComNO, pSndBuf, Len) : FALSE;
}

WORD Receive(BYTE ComNO, BYTE* RcvBuf, WORD Len, WORD TimeOut, BYTE TimeOutBytes)
{
    WORD (*receive)(BYTE, BYTE*, WORD, WORD, BYTE) = SERVICE(receive);
    return receive && RcvBuf ? receive(ComNO, RcvBuf, Len, TimeOut, TimeOutBytes) : 0;
}

void Enter(BYTE ComNO)
{
    void (*enter)(BYTE) = SERVICE(enter);
    if (enter) {
        enter(ComNO);
        if (ComNO < MACRO_PORTS)
            ++s_lib.entered[ComNO];
    }
}

void Leave(BYTE ComNO)
{
    void (*leave)(BYTE) = SERVICE(leave);
    if (leave)
        leave(ComNO);
    if (ComNO < MACRO_PORTS && s_lib.entered[ComNO])
        --s_lib.entered[ComNO];
}

void* Malloc(UINT nSize)
{
    void* (*alloc)(UINT) = SERVICE(alloc);
    return alloc ? alloc(nSize) : 0;
}

void Free(void* pBuffer)
{
    void (*release)(void*) = SERVICE(release);
    if (release && pBuffer)
        release(pBuffer);
}

void Lock(void)
{
    void (*lock)(void) = SERVICE(lock);
    if (lock) {
        lock();
        ++s_lib.locks;
    }
}

void Unlock(void)
{
    void (*unlock)(void) = SERVICE(unlock);
    if (unlock)
        unlock();
    if (s_lib.locks)
        --s_lib.locks;
}

void Delay(UINT nMs)
{
    void (*delay)(UINT) = SERVICE(delay);
    if (delay)
        delay(nMs);
}

WORD ScreenJump(WORD ScreenNo)
{
    WORD (*jump)(WORD) = SERVICE(screenJump);
    return jump ? jump(ScreenNo) : 0;
}

void OpenWindow(WORD winNo, WORD winX, WORD winY)
{
    void (*open)(WORD, WORD, WORD) = SERVICE(openWindow);
    if (open)
        open(winNo, winX, winY);
}

void CloseWindow(WORD winNo)
{
    void (*close)(WORD) = SERVICE(closeWindow);
    if (close)
        close(winNo);
}

void Beep(void)
{
    void (*beep)(void) = SERVICE(beep);
    if (beep)
        beep();
}

void WakeupScreen(void)
{
    void (*wakeup)(void) = SERVICE(wakeupScreen);
    if (wakeup)
        wakeup();
}

/* CRC-32 of the IEEE polynomial, reflected, start and final value all ones. */
UINT Crc(BYTE* pHead, UINT nLen)
{
    UINT crc = 0xFFFFFFFFu;
    UINT i;
    int k;
    if (!pHead)
        return 0;
    for (i = 0; i < nLen; ++i) {
        crc ^= pHead[i];
        for (k = 0; k < 8; ++k)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

/* CRC-16, reflected: `poly` is the reflected polynomial (0xA001 for the
 * Modbus check), `good_crc` the start value (0xFFFF for Modbus). */
UINT Crc16(BYTE* pHead, UINT nLen, UINT poly, UINT good_crc)
{
    UINT crc = good_crc & 0xFFFFu;
    UINT i;
    int k;
    if (!pHead)
        return crc;
    for (i = 0; i < nLen; ++i) {
        crc ^= pHead[i];
        for (k = 0; k < 8; ++k)
            crc = (crc & 1u) ? (crc >> 1) ^ (poly & 0xFFFFu) : crc >> 1;
    }
    return crc & 0xFFFFu;
}

/* Air bending in a V die: the depth (mm) the punch goes below the die's
 * shoulders for the inner angle fAngle (degrees) of a sheet fThick thick in
 * a die opening fHatch wide. nStrenth (tensile strength, N/mm2) and nEMode
 * (1: add the springback of that strength) correct the angle. */
float BendCalYDepth(float fAngle, float fThick, float fHatch, DWORD nStrenth, DWORD nEMode)
{
    float angle = fAngle;
    float half;
    if (nEMode == 1 && nStrenth > 0)
        angle -= (float)nStrenth / 450.0f; /* about one degree per 450 N/mm2 */
    if (angle <= 0.0f || angle >= 180.0f || fHatch <= 0.0f)
        return 0.0f;
    half = angle * 3.14159265f / 360.0f;
    return (fHatch / 2.0f) / tanf(half) - fThick * (1.0f / sinf(half) - 1.0f);
}

/* The force (kN) to air-bend mild steel fThick thick and fWidth long (mm)
 * in a die opening fDHatch wide: 1.42 * 450 N/mm2 * t^2 * L / V. */
DWORD BendCalForce(float fThick, float fWidth, float fDHatch)
{
    float force;
    if (fThick <= 0.0f || fWidth <= 0.0f || fDHatch <= 0.0f)
        return 0;
    force = 1.42f * 450.0f * fThick * fThick * (fWidth / 1000.0f) / fDHatch;
    return (DWORD)(force + 0.5f);
}
