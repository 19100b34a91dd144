/* The macro library linked into every macro image (ARMTool/Lib/libmacro.a).
 * Built by the build with the ARM cross compiler; see ARMTool/Include/Lib.h. */
#include "Lib.h"

#include <stddef.h>

static const MacroEnvironment* s_environment;
static WORD s_noWord[2];
static BYTE s_noBit[1];

void InitEnvironment(const MacroEnvironment* environment)
{
    s_environment = environment;
}

const MacroEnvironment* MacroEnv(void)
{
    return s_environment;
}

/* A service of the run-time, or null when it offers none. A table shorter
 * than ours (an older run-time) has none of the members beyond its size. */
#define SERVICE(member)                                                                                  \
    ((s_environment && s_environment->size >= offsetof(MacroEnvironment, member) + sizeof(s_environment->member)) \
         ? s_environment->member                                                                         \
         : 0)

WORD* MacroPsw(void)
{
    WORD* psw = SERVICE(psw);
    if (psw)
        return psw;
    s_noWord[0] = s_noWord[1] = 0;
    return s_noWord;
}

BYTE* MacroPsb(void)
{
    BYTE* psb = SERVICE(psb);
    if (psb)
        return psb;
    s_noBit[0] = 0;
    return s_noBit;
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
    if (enter)
        enter(ComNO);
}

void Leave(BYTE ComNO)
{
    void (*leave)(BYTE) = SERVICE(leave);
    if (leave)
        leave(ComNO);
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
    if (lock)
        lock();
}

void Unlock(void)
{
    void (*unlock)(void) = SERVICE(unlock);
    if (unlock)
        unlock();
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
