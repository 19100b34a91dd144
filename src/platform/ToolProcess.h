#pragma once

#include <string>
#include <vector>

// Runs an outside program (a tool chain's compiler or linker) and waits for
// it within a time limit. The program and its arguments go to the system as
// a list, never through a command interpreter, so nothing in a name or a
// path can turn into a second command. A program that is still running at
// the limit is asked to end, then stopped, and the run is reported as timed
// out, never as done.
class CToolProcess
{
public:
    enum class EResult {
        Finished, // the program ran and ended (whatever its exit code)
        NotStarted,
        TimedOut,
    };

    struct SRun
    {
        std::string program;
        std::vector<std::string> arguments;
        std::string workFolder;
        // Where its standard output goes (written anew when the program has
        // ended; a file that cannot be written is named in `error`); empty:
        // discarded.
        std::string outputFile;
        // Its standard error goes to the output file as well when set,
        // otherwise it is discarded.
        bool mergeErrors = true;
        int timeoutMs = 120000;
    };

    // `error` receives why a run did not finish (and names the program).
    static EResult Run(const SRun& run, std::string* error = nullptr, int* exitCode = nullptr);

    // The time a stopped program gets to end after it was asked to.
    static constexpr int kEndGraceMs = 3000;
};
