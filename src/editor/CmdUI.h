#pragma once

// The state an update handler gives a command: enabled, and a check mark
// when the command shows one. Handlers start from "disabled, no check".
struct SCmdUI
{
    bool enabled = false;
    bool checkable = false;
    bool checked = false;

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on)
    {
        checkable = true;
        checked = on;
    }
};
