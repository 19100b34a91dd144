/* The macro library: what a panel's macro functions may call.
 *
 * Every macro image starts with its function table; entry 1 is
 * InitEnvironment, which the panel's run-time calls with its service table
 * at each start before it calls any macro function. The library keeps that
 * table (the run-time keeps it unchanged while the image runs) and forwards
 * register access, communication, screen and timing calls to it.
 * InitEnvironment gives the image's static data what C promises: initialised
 * data its values, all other static data zeros. It uses only the table it is
 * given: nothing of an earlier start is kept, and the heap's block of an
 * earlier start (below) is forgotten, never given back through an old table.
 *
 * A macro function called before this start's InitEnvironment (or with
 * services the run-time does not offer) gets zeros and FALSE back, never a
 * crash, whatever the panel's RAM holds: the library knows its own state by
 * a seal that only this image's InitEnvironment writes, and a state sealed
 * in an earlier start by its table's contents, which differ wherever the new
 * table lies elsewhere or other data lies where the old one was. Such a call
 * runs on the C library as a program starts it, with no heap: everything
 * string.h, math.h and stdlib.h (and stdio.h's formatting) declare answers
 * as C says, malloc, calloc, realloc and strdup NULL. Static data has its
 * values only from InitEnvironment on. (A run-time that starts again with
 * RAM kept and builds the very same table at the very same place cannot be
 * told from the start before until it calls InitEnvironment.)
 *
 * The C library's allocator (malloc, calloc, realloc, strdup, and atof,
 * strtod and the formatting of floats, which take memory of it) has one
 * block of 16 KiB of the run-time's allocator (Malloc), taken when it is
 * first needed after InitEnvironment. When the block is used up or the
 * run-time gives none, malloc returns NULL; calloc returns NULL with errno
 * ENOMEM also when count times size does not fit in 32 bits.
 *
 * A macro never hangs the run-time: exit, _Exit, abort, and the C library's
 * own stops (formatting a float or converting a long number with no memory
 * left for it) end the macro, and its call returns to the run-time. The lock
 * (Lock) and the ports named below (Enter) that the macro took and had not
 * given back when it ended so are given back (Leave, Unlock); functions
 * registered with atexit are not run, and blocks of the heap the macro took
 * stay taken. */
#ifndef KORVINEL_MACRO_LIB_H
#define KORVINEL_MACRO_LIB_H

#include <string.h>
#include <math.h>
#include <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef int BOOL;

#ifndef NULL
#define NULL ((void*)0)
#endif
#define FALSE 0
#define TRUE 1

#define Max(a, b) (((a) > (b)) ? (a) : (b))
#define Min(a, b) (((a) < (b)) ? (a) : (b))
#define MAKEWORD(l, h) ((WORD)(((BYTE)(l)) | ((WORD)((BYTE)(h))) << 8))
#define MAKEDWORD(l, h) ((DWORD)(((WORD)(l)) | ((DWORD)((WORD)(h))) << 16))
#define LOWORD(d) ((WORD)((DWORD)(d) & 0xFFFF))
#define HIWORD(d) ((WORD)(((DWORD)(d) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((WORD)(w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))

/* Ports of Read, Reads, Write and Writes. */
#define HMI_LOCAL_MCH 0
#define DOWNLOAD 1
#define PLC 2
#define EXPAND 3
#define Net1 4
#define Net2 5
#define Net3 6
#define Net4 7

/* The panel's own address areas (objects of the port HMI_LOCAL_MCH). */
#define TYPE_NONE 0
#define TYPE_PSB 1
#define TYPE_PSW 2
#define TYPE_PFW 3
#define TYPE_PRW 4
#define TYPE_PHW 5
#define TYPE_PUW 6
#define TYPE_PCW 7

/* Data types, as the address page numbers them. */
#define TYPE_BIT 1
#define TYPE_BYTE 2
#define TYPE_WORD 4
#define TYPE_DWORD 8
#define TYPE_REGS 16
#define TYPE_BYTE_3 32

/* The run-time's services. Members the run-time leaves null are answered
 * by the library with zeros and FALSE. */
typedef struct MacroEnvironment
{
    DWORD size;             /* sizeof(MacroEnvironment) as the run-time knows it */
    WORD* psw;              /* the system words */
    DWORD pswCount;
    BYTE* psb;              /* the system bits, one byte per bit */
    DWORD psbCount;
    BOOL (*read)(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, void* buffer);
    BOOL (*reads)(BYTE port, WORD station, DWORD object, DWORD address, WORD count, void* buffer);
    BOOL (*write)(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, DWORD value);
    BOOL (*writes)(BYTE port, WORD station, DWORD object, DWORD address, WORD count, const void* buffer);
    BOOL (*send)(BYTE port, const BYTE* data, WORD length);
    WORD (*receive)(BYTE port, BYTE* data, WORD length, WORD timeout, BYTE timeoutBytes);
    void (*enter)(BYTE port);
    void (*leave)(BYTE port);
    void* (*alloc)(UINT size);
    void (*release)(void* block);
    void (*lock)(void);
    void (*unlock)(void);
    void (*delay)(UINT ms);
    WORD (*screenJump)(WORD screen);
    void (*openWindow)(WORD window, WORD x, WORD y);
    void (*closeWindow)(WORD window);
    void (*beep)(void);
    void (*wakeupScreen)(void);
} MacroEnvironment;

/* Entry 1 of every function table. */
void InitEnvironment(const MacroEnvironment* environment);
const MacroEnvironment* MacroEnv(void);

/* Register access: the system words and bits of the panel. Before
 * InitEnvironment, or when the run-time offers no registers, PSW and FPSW
 * point to MACRO_NO_PANEL_WORDS words and PSB to as many bytes, all zero
 * at every access; what a macro writes there is lost. Index them only within
 * the panel's register counts. */
#define MACRO_NO_PANEL_WORDS 64
WORD* MacroPsw(void);
BYTE* MacroPsb(void);
#define PSW (MacroPsw())
#define PSB (MacroPsb())
#define FPSW ((float*)MacroPsw())
BYTE GetPSBStatus(WORD bit);
void SetPSB(WORD bit);
void ResetPSB(WORD bit);

/* Variables of the panel and of the devices on its ports. */
BOOL Read(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, void* buffer);
BOOL Reads(BYTE port, WORD station, DWORD object, DWORD address, WORD count, void* buffer);
BOOL Write(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, DWORD value);
BOOL Writes(BYTE port, WORD station, DWORD object, DWORD address, WORD count, const void* buffer);

/* Free communication on a port. */
BOOL Send(BYTE ComNO, BYTE* pSndBuf, WORD Len);
WORD Receive(BYTE ComNO, BYTE* RcvBuf, WORD Len, WORD TimeOut, BYTE TimeOutBytes);
void Enter(BYTE ComNO);
void Leave(BYTE ComNO);

/* Memory, locking and time. */
void* Malloc(UINT nSize);
void Free(void* pBuffer);
void Lock(void);
void Unlock(void);
void Delay(UINT nMs);

/* Screens. */
WORD ScreenJump(WORD ScreenNo);
void OpenWindow(WORD winNo, WORD winX, WORD winY);
void CloseWindow(WORD winNo);
void Beep(void);
void WakeupScreen(void);

/* Checksums and the press brake's bend calculations. */
UINT Crc(BYTE* pHead, UINT nLen);
UINT Crc16(BYTE* pHead, UINT nLen, UINT poly, UINT good_crc);
float BendCalYDepth(float fAngle, float fThick, float fHatch, DWORD nStrenth, DWORD nEMode);
DWORD BendCalForce(float fThick, float fWidth, float fDHatch);

#ifdef __cplusplus
}
#endif

#endif
