// The template project reader (a new project from a panel's template), then
// the project as the program uses it.
#include "FuzzSupport.h"

#include "app/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    if (CProjectFile::ReadTemplate(fuzz::Bytes(data, size)))
        fuzz::UseProject();
    return 0;
}
