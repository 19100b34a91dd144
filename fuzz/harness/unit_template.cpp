// A unit template file (".dvt": "DVSHOWTEMP" and one unit record), then the
// unit as the editor and the compiler use it.
#include "FuzzSupport.h"

#include "app/DisplayApp.h"
#include "model/Unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    if (std::unique_ptr<CUnit> unit = DisplayApp().UnitFromTemplateBytes(fuzz::Bytes(data, size)))
        fuzz::UseUnit(*unit);
    return 0;
}
