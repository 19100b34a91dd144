/*
 * Holds one instance; a reset assigns over it, so references stay valid.
 */
#include "model/ScreenEnvironment.h"

namespace {
SScreenEnvironment g_screenEnvironment;
}

SScreenEnvironment& ScreenEnvironment() { return g_screenEnvironment; }

void ResetScreenEnvironment() { g_screenEnvironment = SScreenEnvironment(); }
