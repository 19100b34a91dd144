#pragma once

#include <string>

// custom.dat in the program folder names the software: [option]
// "SoftWareName", default "Korvinel", at most 260 bytes. The About box's
// owner lines come from the same section ("Tel", "Fax", "Web", "License").
class CSoftwareName
{
public:
    static std::string Read();
    static std::string ReadOwnerLine(const char* key);
};
