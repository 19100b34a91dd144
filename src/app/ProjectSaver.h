#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File steps of the project commands that must never put the only copy of a
// project at risk: a file is replaced only by a complete copy written next
// to it and renamed over it in one step.
class CProjectSaver
{
public:
    // Puts a copy of `source` in place of `target`. False with the reason;
    // the target is then unchanged.
    static bool ReplaceWith(const std::string& source, const std::string& target, std::string* error = nullptr);

    // Whether the file holds exactly these bytes; false when it cannot be read.
    static bool FileHolds(const std::string& path, const std::vector<uint8_t>& bytes);
};
