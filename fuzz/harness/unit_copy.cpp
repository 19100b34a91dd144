// The "UnitCopy" clipboard record (paste into a screen), then every pasted
// unit and companion as the editor and the compiler use them.
#include "FuzzSupport.h"

#include "model/PanelSettings.h"
#include "model/Unit.h"
#include "model/UnitCopyRecord.h"
#include "model/UnitRecord.h"

#include <QPoint>

#include <algorithm>

namespace {

// Every unit of the tree back to its geometry at the last commit: the
// variable units too, which a unit's own restore leaves where a move put
// them (as Escape during a drag does).
void RestoreEvery(CUnit& unit)
{
    unit.RestoreGeometry();
    for (auto& var : unit.m_vars)
        RestoreEvery(*var);
    for (auto& member : unit.m_subUnits)
        RestoreEvery(*member);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    std::vector<CUnitCopyRecord::Entry> entries;
    QPoint corner;
    if (!CUnitCopyRecord::Read(fuzz::Bytes(data, size), entries, &corner))
        return 0;
    const SPanelSettings& panel = PanelSettings();
    for (CUnitCopyRecord::Entry& e : entries) {
        // The paste moves each unit a little, as the editor does: ten pixels
        // at most, and not past the screen's right and bottom edges. A unit
        // the move takes beyond the range of the geometry (one near the end
        // of the range in a damaged record) is refused by the writer, which
        // is a clear refusal; it is used where it was read.
        CUnit& u = *e.unit;
        const int right = std::max(u.m_x, u.m_x + u.m_width), bottom = std::max(u.m_y, u.m_y + u.m_height);
        u.CommitGeometry();
        u.TrackMove(nullptr, QPoint(0, 0),
                    QPoint(std::min(10, panel.g_PanelWidth - right), std::min(10, panel.g_PanelHeight - bottom)));
        if (CUnitRecord::ToBytes(u).empty())
            RestoreEvery(u);
        u.CommitGeometry();
        fuzz::UseUnit(*e.unit);
        for (auto& companion : e.companions)
            fuzz::UseUnit(*companion);
    }
    return 0;
}
