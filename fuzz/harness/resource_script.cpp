// The reader of the menu and toolbar resource script of a language folder.
#include "FuzzSupport.h"

#include "inhouse/ResourceScript.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    CResourceScript script;
    (void)script.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
