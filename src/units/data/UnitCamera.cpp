#include "units/data/UnitCamera.h"

#include "model/AppServices.h"
#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/Brush.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/data/DisplayUnitDraw.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using U = CUnitCamera;
constexpr auto kFields = JoinFields(GeometryFields<U>(120, 121, 123, 122, 1, 10),
                                    std::array<SUnitField<U>, 2>{{
                                        {4, 58141, 10, &U::m_selection, &U::m_bindSelection, EFieldValue::U32,
                                         EFieldFold::Int},
                                        {5, 58142, 10, &U::m_number, &U::m_bindNumber, EFieldValue::U16,
                                         EFieldFold::Int},
                                    }});
} // namespace

CUnitFieldTable<CUnitCamera> CUnitCamera::Fields() { return kFields; }

std::string CUnitCamera::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitCamera::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.U32(uint32_t(m_selection));
    WriteBinding(w, m_bindSelection, ctx);
    w.U32(uint32_t(m_number));
    WriteBinding(w, m_bindNumber, ctx);
    w.U8(uint8_t(m_option));
    w.U32(m_backColor);
    w.U32(uint32_t(m_videoWidth));
    w.U32(uint32_t(m_videoHeight));
    w.U32(uint32_t(m_byteValue));
    return ctx.Ok();
}

bool CUnitCamera::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_selection = int32_t(r.U32());
    if (!ReadBinding(r, m_bindSelection, ctx))
        return false;
    m_number = int32_t(r.U32());
    if (!ReadBinding(r, m_bindNumber, ctx))
        return false;
    m_option = r.U8();
    m_backColor = r.U32();
    m_videoWidth = int32_t(r.U32());
    m_videoHeight = int32_t(r.U32());
    m_byteValue = int32_t(r.U32());
    return r.Ok();
}

void CUnitCamera::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    w.U32(uint32_t(m_selection));
    ctx.Binding(w, m_bindSelection);
    w.U16(uint16_t(m_number));
    ctx.Binding(w, m_bindNumber);
    w.U8(uint8_t(m_option));
    ctx.Color(w, m_backColor);
    ctx.Value(w, m_videoWidth);
    ctx.Value(w, m_videoHeight);
    w.U8(uint8_t(m_byteValue));
}

void CUnitCamera::Draw(CDC* dc, bool)
{
    if (!dc)
        return;
    dc->FillRect(GdiRect::FromEdges(m_x, m_y, m_x + m_width, m_y + m_height), CBrush(m_backColor));
    DisplayUnitDraw::CentredText(*dc, m_x, m_y, m_width, m_height, GetTypeName());
}

bool CUnitCamera::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitCamera";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageCameraSetup>();
    page->selection = GetSelection();
    page->number = GetNumber();
    page->option = GetOption();
    page->videoWidth = GetVideoSize().width();
    page->videoHeight = GetVideoSize().height();
    page->byteValue = GetByteValue();
    page->background = GetBackColor();
    page->palette = AppServices().GetPalette();
    request.AddPage("CPageCamera", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
