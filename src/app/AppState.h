#pragma once

#include <string>

// The program's version text: shown in the About box and written into the
// header of every project file.
inline constexpr const char* SoftwareVersion = "V2.C6m";

// What the application object keeps for the whole run, in one instance.
struct SAppState
{
    // custom.dat [option] "SoftWareName": window titles and the About box.
    // Bytes of the installation's code page, like every installation text.
    std::string g_SoftwareName = "Korvinel";
    // The interface language, as the function library reports it; also the
    // name of the language's folder below the program folder.
    std::string languageName = "English";
};

SAppState& AppState();
// Back to the start-up values (tests).
void ResetAppState();
