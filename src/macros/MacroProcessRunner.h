#pragma once

#include "macros/MacroToolRunner.h"

// The tool chain runner of the program: a QProcess with an argument list,
// the program's environment and the work folder as current folder.
class CMacroProcessRunner final : public IMacroToolRunner
{
public:
    bool Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& workFolder,
             std::string& error) override;
};
