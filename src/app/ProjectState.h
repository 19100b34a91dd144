#pragma once

#include <string>

// The open project's place and name, kept for the whole program: the file
// it was loaded from or last saved to, and the name its tree shows. One
// instance; tests put it back with ResetProjectState().
struct SProjectState
{
    // Host path of the project file; empty for a project never saved.
    std::string g_ProjectPath;
    // The project's name (code-page bytes): the project item's text.
    std::string g_ProjectName;
    // Set when the user cancelled Close's question or its save dialog;
    // New, Open and closing the main window test it afterwards.
    int g_CloseCancelled = 0;
};

SProjectState& ProjectState();
void ResetProjectState();
