#pragma once

#include "macros/MacroToolRunner.h"

// The tool chain runner of the program: the driver with an argument list,
// the program's environment and the work folder as current folder.
class CMacroProcessRunner final : public IMacroToolRunner
{
public:
    CToolProcess::EResult Run(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workFolder, int timeoutMs, std::string& error) override;
};
