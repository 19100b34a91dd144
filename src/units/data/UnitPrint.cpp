#include "units/data/UnitPrint.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/data/DisplayUnitDraw.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using U = CUnitPrint;
constexpr auto kFields = GeometryFields<U>(111, 112, 113, 114, 1, 1);
} // namespace

CUnitFieldTable<CUnitPrint> CUnitPrint::Fields() { return kFields; }

std::string CUnitPrint::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitPrint::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.U8(uint8_t(m_printOption));
    return ctx.Ok();
}

bool CUnitPrint::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_printOption = r.U8();
    return r.Ok();
}

int CUnitPrint::GetDownloadSize(CUnitCompileContext& compile)
{
    compile.g_PrintUsed = true;
    return CUnit::GetDownloadSize(compile);
}

void CUnitPrint::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    ctx.Compile().g_PrintUsed = true;
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    w.U8(uint8_t(m_printOption));
}

void CUnitPrint::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        DisplayUnitDraw::LabelledOutline(*dc, *this, GetTypeName(), 0x000000);
}

namespace {
using PU = CUnitPrint;
using PS = SPagePrintSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_printOption, &PS::option},
};
} // namespace

CUnitPageExchange<CUnitPrint, SPagePrintSetup> CUnitPrint::Page() { return kPage; }

bool CUnitPrint::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitPrint";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPagePrintSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPagePrint", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
