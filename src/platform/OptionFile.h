#pragma once

#include <string>

// The user's option file ("option.dat"): the choices the program remembers
// between runs (user mode, COM port, autosave period, zoom, the wizard's
// last panel and devices, the interface language). The installation's copy
// in the program folder holds the defaults a new user starts from; the
// program reads and writes the user's own copy in the per-user data folder,
// which is made from the installation's copy the first time it is needed.
class COptionFile
{
public:
    // Host path of the user's option file; empty when the data folder
    // cannot be made (the reason in `error`). Reads then give the defaults
    // and writes fail, but nothing crashes.
    static std::string Path(std::string* error = nullptr);
};
