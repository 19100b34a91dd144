// The library's own part (StdCpp.obj), the same for the Windows CE panels.
#include "../Code/StdCpp.cpp"
