// One unit record through the real unit factory (undo, clone and template
// files all come back through it), then the unit used as the editor and the
// compiler use it.
#include "FuzzSupport.h"

#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    if (std::unique_ptr<CUnit> unit = CUnitRecord::FromBytes(fuzz::Bytes(data, size), CUnitFactory::RecordFactory()))
        fuzz::UseUnit(*unit);
    return 0;
}
