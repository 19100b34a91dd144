#pragma once

#include <string>
#include <vector>

// Starts the macro tool chain's driver and waits for it. The program and its
// arguments go to the system as a list, never through a command interpreter,
// so nothing in a name can turn into a second command.
class IMacroToolRunner
{
public:
    virtual ~IMacroToolRunner() = default;

    // Runs `program` with `arguments` in `workFolder` and waits until it has
    // ended, without a time limit (the tool chain's own time). False with
    // the reason in `error` when it could not be started. The exit code is
    // not looked at: the tool chain's result is the files it leaves.
    virtual bool Run(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workFolder, std::string& error) = 0;
};
