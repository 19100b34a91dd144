#include "model/UnitNop.h"

#include "model/PagePosActCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/PropertySheetService.h"

CUnitNop::CUnitNop()
{
    m_width = 20;
    m_height = 10;
}

bool CUnitNop::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // Listed among the saved units so that references to it keep their
    // indexes, but none of the unit fields follow the key.
    ctx.AddSavedUnit(this);
    w.U32(kTypeKey);
    return ctx.Ok();
}

void CUnitNop::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 0;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
}

bool CUnitNop::LoadFromBuffer(CByteReader& r, CUnitLoadContext&) { return r.Ok(); }

// A template NOP offers its template's dialog first; otherwise its sheet
// holds the action position page alone, its fields greyed. The sheet has no
// owner window.
bool CUnitNop::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request;
    request.sheet = "CUnitNop";
    request.caption = "NOP";
    request.subject = this;
    // Its record is the type key alone: a place, lock or display flag typed
    // here would be gone once the project is saved and opened again, so the
    // page shows them without taking them.
    std::shared_ptr<SPagePosActCommonSetup> position = SPagePosActCommonSetup::Of(*this);
    position->kept = false;
    request.AddPage("CPagePosActCommon", std::move(position));
    CPropertySheetService::Show(request);
    return true;
}

void CUnitNop::EndTrack(CWnd*, int, int, int* trackMode)
{
    if (trackMode && *trackMode == 1) {
        const SUnitServices& services = UnitServices();
        if (services.measureText) {
            const QSize extent = services.measureText(GetTypeName());
            m_width = extent.width();
            m_height = extent.height();
        }
        CommitGeometry();
    }
    if (trackMode)
        *trackMode = 0;
}

// Drawn like an action: its name in a dashed frame.
void CUnitNop::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        CUnitAct::DrawFramedLabel(*dc, *this);
}
