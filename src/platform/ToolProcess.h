#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QProcess;

// Runs an outside program (a tool chain's compiler or linker) and waits for
// it within a time limit. The program and its arguments go to the system as
// a list, never through a command interpreter, so nothing in a name or a
// path can turn into a second command. The program leads a process group of
// its own, which whatever it starts joins; a program that is still running
// at the limit (or when the run is cancelled) is asked to end with its whole
// group, then stopped, and the run is reported as timed out, never as done.
// Nothing of the group outlives the run: what a finished program left
// running is stopped too, and the program is asked to end when this one
// ends. A program run in this copy's work folder (CAppFolders::ToolWorkDir)
// holds the folder's "ToolRun.lock" with everything it starts, so that no
// later copy takes the folder while any of them still runs.
class CToolProcess
{
public:
    enum class EResult {
        Finished, // the program ran and ended (whatever its exit code)
        NotStarted,
        TimedOut,
        Cancelled, // `cancelled` said so; stopped as at the limit (or not started)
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
        // Asked while the program runs (every 100 ms, and before it is
        // started); true stops the run. Empty: no cancel.
        std::function<bool()> cancelled;
    };

    // `error` receives why a run did not finish (and names the program).
    static EResult Run(const SRun& run, std::string* error = nullptr, int* exitCode = nullptr);

    // The time a stopped program gets to end after it was asked to.
    static constexpr int kEndGraceMs = 3000;

    // Whether a process of the process group `group` still runs.
    static bool GroupRuns(int64_t group);

private:
    // Ends the group `group` that `process` leads (asked, then after
    // `graceMs` stopped) and waits until none of it is left; false when
    // some of it could not be stopped.
    static bool EndGroup(QProcess& process, int64_t group, int graceMs);
};
