#include "macros/MacroProcessRunner.h"

CToolProcess::EResult CMacroProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                                               const std::string& workFolder, int timeoutMs, std::string& error)
{
    // The tool chain writes its messages into its error file; what it says
    // on its standard channels is not needed.
    CToolProcess::SRun run;
    run.program = program;
    run.arguments = arguments;
    run.workFolder = workFolder;
    run.timeoutMs = timeoutMs;
    return CToolProcess::Run(run, &error);
}
