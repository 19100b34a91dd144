#pragma once

#include <string>
#include <string_view>

// How a library file named in an ini file (a device's spec and download
// libraries, the template plug-ins, the function, screen-property and
// system-template libraries) selects one of the libraries built into this
// program: by its base name, without folder, extension or letter case.
class CLibraryName
{
public:
    // "\Device\KvGenSpec.dll" -> "KVGENSPEC": the last component after '\'
    // or '/', without its last extension (a leading dot is no extension),
    // in upper case.
    static std::string KeyOf(std::string_view file);
};
