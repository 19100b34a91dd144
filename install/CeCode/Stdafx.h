// The Windows CE panels' C-code library uses the code folder's common header.
#include "../Code/Stdafx.h"
