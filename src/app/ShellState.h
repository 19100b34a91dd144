#pragma once

#include <string>

// What the main frame keeps of the open project and shares with the screen
// views and the tree. One instance; tests put it back with ResetShellState().
struct SShellState
{
    // Host path of the project file; empty for a project never saved.
    std::string g_ProjectPath;
    // Set when the user cancelled Close's question or its save dialog (or a
    // save it asked for failed); New, Open and closing the main window test it.
    int g_CloseCancelled = 0;
    // Where the keyboard focus was last: bit 0 while a screen view has it,
    // bit value 2 while the project tree has it. Copy and cut go there.
    int g_FocusOwner = 0;
    // The bits per pixel of the display, read when the main frame is made.
    int g_DisplayBits = 32;
};

SShellState& ShellState();
void ResetShellState();
