#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CProject;

// A copy of a project that a compile on another thread works on. It is taken
// on the user-interface thread, through the project's own file image (the
// writer and the reader, so the nodes, devices and macros are new objects
// that share nothing with the open project), and then given the values the
// file does not carry back exactly (the settings, display settings and port
// settings as they stand). An autosave or an edit of the open project while
// the compile runs can never see the compile's state, nor the compile theirs.
class CProjectSnapshot
{
public:
    // Null with the reason when the project cannot be written or read back.
    // `fileDigest`, when given, receives a 64-bit hash of the file image the
    // copy was read from: projects whose files would hold the same bytes give
    // the same, any edit a save would keep gives another (but for a chance of
    // one in 2^64). It tells an edit from none, not one file from a forged
    // one: SHA-256 of a large project's image would take longer than
    // writing the image, this hash a small part of that.
    static std::unique_ptr<CProject> Take(const CProject& project, std::string* error = nullptr,
                                          uint64_t* fileDigest = nullptr);
};
