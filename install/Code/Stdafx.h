// The common header of the C-code actions' library. The generated source of
// every C-code action includes it first; it gives the words of the Windows
// tools that the generated code uses their meaning here.
#ifndef KORVINEL_CODE_STDAFX_H
#define KORVINEL_CODE_STDAFX_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifndef WINAPI
#define WINAPI
#endif
// Exported functions are visible in the shared library; nothing else is
// needed of the Windows storage-class words.
#define __declspec(x) __attribute__((visibility("default")))

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#endif
