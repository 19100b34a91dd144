#pragma once

#include <cstdint>

// Editor state the main frame shares with the screen views and the tree.
// One instance; tests put it back with ResetShellState().
struct SShellState
{
    // Where the keyboard focus was last: bit 0 while a screen view has it,
    // bit value 2 while the project tree has it. Copy and cut go there.
    int g_FocusOwner = 0;
    // The bits per pixel of the display, read when the main frame is made.
    int g_DisplayBits = 32;
};

SShellState& ShellState();
void ResetShellState();
