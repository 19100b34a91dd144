#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The C-code checks a work folder remembers across runs of the program, in
// its file "CodeChecks.dat": per check, the tool chain's identity with the
// code (the key), whether the code compiled, the error list, the warnings
// and the compiler's output. A check is looked up by its whole key, so a
// changed tool chain or code finds nothing and is checked anew.
//
// The file is read only when it is whole and undamaged: it names the folder
// it was written for (a copied or foreign file says another folder), and a
// sum over every byte before it ends it. Anything else reads as no checks at
// all; the next check written replaces it. A file whose checks list no
// files read is written as the first version of the file was, without them.
class CCodeCheckStore
{
public:
    static constexpr const char* kFileName = "CodeChecks.dat";
    // Held while the file is read and written anew, by every copy of the
    // program that keeps its checks in the folder; there only while held.
    static constexpr const char* kLockName = "CodeChecks.lock";
    // The newest checks kept; older ones are dropped when one is added.
    static constexpr size_t kMostChecks = 256;

    struct SCheck
    {
        std::string key;
        bool ok = false;
        std::string errorList;
        std::string warnings;
        // The compiler wrote an output file, and what it said.
        bool hadOutput = false;
        std::string output;
        // The files the check read besides the tool chain's own, with their
        // stamps (CCodeCheckDepends): the check holds while they are as
        // stamped.
        std::string depends;
    };

    // The file's bytes for `checks` of the work folder `folder`.
    static std::string Format(const std::string& folder, const std::vector<SCheck>& checks);
    // The checks of a file's bytes written for `folder`; false (and no
    // checks) when the bytes are not such a file, whole and undamaged.
    static bool Parse(std::string_view bytes, const std::string& folder, std::vector<SCheck>* checks);

    // The checks the folder's file holds (none when it is missing or not
    // to be trusted).
    static std::vector<SCheck> Read(const std::string& folder);
    // Writes the folder's file anew with `checks` (the newest kMostChecks).
    static bool Write(const std::string& folder, const std::vector<SCheck>& checks, std::string* error = nullptr);
    // Writes the folder's file anew with `checks` and, before them as the
    // older ones, the checks the file holds now that `checks` has not:
    // another copy of the program given the same folder may write it at the
    // same moment, and each keeps the other's. Read and written under the
    // folder's lock (kLockName). `checks` becomes what was written.
    static bool WriteKeepingOthers(const std::string& folder, std::vector<SCheck>& checks, std::string* error = nullptr);
    // Adds or refreshes `check` as the newest of `checks`, dropping the
    // oldest beyond kMostChecks.
    static void Add(std::vector<SCheck>& checks, SCheck check);
};
