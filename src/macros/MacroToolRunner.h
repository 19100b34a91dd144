#pragma once

#include "platform/ToolProcess.h"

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
    // ended, at most `timeoutMs`. NotStarted and TimedOut come with the
    // reason in `error`. The exit code is not looked at: the tool chain's
    // result is the files it leaves.
    virtual CToolProcess::EResult Run(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::string& workFolder, int timeoutMs, std::string& error) = 0;
};
