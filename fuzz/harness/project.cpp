// The project file reader (Open), then the project as the program uses it:
// saved and opened again, every screen drawn and compiled, the download image built.
#include "FuzzSupport.h"

#include "app/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    if (CProjectFile::Read(fuzz::Bytes(data, size)))
        fuzz::UseProject();
    return 0;
}
