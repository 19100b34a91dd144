#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A project file that came from a panel is opened only when it reads whole:
// the check reads it into the program-wide state the way opening it would and
// then puts the open project back exactly, so a damaged upload never costs
// the user the project that is open.
class CUploadedProject
{
public:
    // Reads the file at `path` into `bytes` and checks that it opens. False
    // with the reason when the file is missing, no project file, or damaged.
    // Runs on the user-interface thread (it borrows the program-wide state).
    static bool Check(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr);
};
