/*
 * Builds the one state on first use; a reset assigns defaults in place, so references already held
 * stay valid.
 */
#include "app/ShellState.h"

SShellState& ShellState()
{
    static SShellState state;
    return state;
}

void ResetShellState()
{
    ShellState() = SShellState();
}
