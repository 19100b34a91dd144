// The common header of the C-code actions' library. The generated source of
// every C-code action includes it first; it gives the words of the Windows
// tools that the generated code uses their meaning here.
#ifndef KORVINEL_CODE_STDAFX_H
#define KORVINEL_CODE_STDAFX_H

// The C library the actions link with, declared alike for the PC run-time
// and the Windows CE panels (whose compiler has no C++ library headers such
// as <cstdio>): the code of an action may call what these headers declare,
// and make its objects with new and delete.
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
// new (std::nothrow) and placement new; the Windows CE panels' folder has its
// own <new> (see ../CeCode/new).
#include <new>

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
