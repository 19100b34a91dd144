// The library's own part (StdCpp.obj): what the run-time asks of every
// C-code library before it calls the functions f<N>.
#include "Stdafx.h"
#include "Register.h"

// The version of the calling convention of the functions f<N>
// (void f<N>(CRegister& psb, CRegister& psw, CRegister& pfw)).
extern "C" __declspec(dllexport) int WINAPI StdCppVersion()
{
    return 1;
}
