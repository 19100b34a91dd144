// The Windows CE panels' C-code library uses the code folder's register areas.
#include "../Code/Register.h"
