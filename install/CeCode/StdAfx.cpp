// The library's common part (StdAfx.obj), with the library's entry point:
// the Windows CE loader calls it when a process attaches or detaches; the
// library keeps no state, so every call succeeds.
#include "Stdafx.h"

extern "C" BOOL WINAPI _DllMainCRTStartup(void* instance, DWORD reason, void* reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
