// The "UnitCopy" clipboard record (paste into a screen), then every pasted
// unit and companion as the editor and the compiler use them.
#include "FuzzSupport.h"

#include "model/Unit.h"
#include "model/UnitCopyRecord.h"

#include <QPoint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    std::vector<CUnitCopyRecord::Entry> entries;
    QPoint corner;
    if (!CUnitCopyRecord::Read(fuzz::Bytes(data, size), entries, &corner))
        return 0;
    for (CUnitCopyRecord::Entry& e : entries) {
        // The paste moves each unit a little, as the editor does.
        e.unit->CommitGeometry();
        e.unit->TrackMove(nullptr, QPoint(0, 0), QPoint(10, 10));
        e.unit->CommitGeometry();
        fuzz::UseUnit(*e.unit);
        for (auto& companion : e.companions)
            fuzz::UseUnit(*companion);
    }
    return 0;
}
