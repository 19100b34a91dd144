#pragma once

#include <string>

// What a C-code check's outcome depends on besides the tool chain's own
// files: every file the compile read (the system's headers the code or the
// common header includes among them), which the compiler driver lists, one
// a line, when it is asked to (--depends=FILE). A check is remembered with
// the stamps of those files and holds only while every one is as stamped.
class CCodeCheckDepends
{
public:
    // The list's name in the work folder.
    static constexpr const char* kFileName = "CheckDepends.txt";

    // The stamps (one a line) of the files a list names, but those in the
    // work folder `work`, which a check writes itself (its source and
    // precompiled header, made of the files listed beside them).
    static std::string Stamps(const std::string& list, const std::string& work);
    // Whether every file of `stamps` is as stamped (true for none).
    static bool Current(const std::string& stamps);
    // One file's stamp line: its name, size, times and identity, or "-"
    // when it is missing. A file put in the place of another, even one of
    // the same size and times (a package's files keep the package's times),
    // is stamped otherwise.
    static std::string Stamp(const std::string& path);
};
