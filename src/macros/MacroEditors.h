#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CMacroComFunc;

// The fields of a macro function's properties dialog.
struct SMacroFuncProps
{
    std::string name;
    std::string version;
    std::string note1;
    std::string note2;
    int32_t time = 0;
};

// The macro model's dialogs, which the user interface supplies at start-up
// (tests put their own in). Without them the code editor opens nothing and
// the properties dialog counts as cancelled.
struct SMacroEditors
{
    // Runs the modal code editor on a block of code.
    std::function<void(CMacroComFunc& code)> editCode;
    // Runs the properties dialog on the fields; true for OK.
    std::function<bool(SMacroFuncProps& props)> propertiesDialog;
};

SMacroEditors& MacroEditors();
