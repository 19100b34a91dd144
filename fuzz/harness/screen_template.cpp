// A screen template file (".stp"), then the screen as the editor and the
// compiler use it.
#include "FuzzSupport.h"

#include "model/Pic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    CPic screen;
    if (screen.LoadTemplateBytes(fuzz::Bytes(data, size)))
        fuzz::UseScreen(screen);
    return 0;
}
