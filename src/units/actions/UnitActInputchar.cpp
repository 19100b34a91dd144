#include "units/actions/UnitActInputchar.h"

#include "model/PagePosStdCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/PropertySheetService.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/InputcharPageSetup.h"

namespace {

using U = CUnitActInputchar;

// The geometry is bindable but has no value on the PC.
CUnitValue NoValue(U&, const SUnitField<U>&) { return CUnitValue::None(VT_MISSING); }

constexpr SUnitField<U> kFields[] = {
    {0, 111, 1, &U::m_x, &U::m_bindX, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {1, 112, 1, &U::m_y, &U::m_bindY, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {2, 132, 1, &U::m_height, &U::m_bindHeight, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {3, 133, 1, &U::m_width, &U::m_bindWidth, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {4, 405, 10, &U::m_value, &U::m_bindValue, EFieldValue::Int, EFieldFold::None},
    {5, 53, 10, &U::m_spareByte1, &U::m_bindSpareByte1, EFieldValue::Runtime, EFieldFold::None},
    {6, 54, 9, &U::m_spareNumber1, &U::m_bindSpareNumber1, EFieldValue::Runtime, EFieldFold::None},
    {7, 51, 9, &U::m_spareByte2, &U::m_bindSpareByte2, EFieldValue::Runtime, EFieldFold::None},
    {8, 49, 10, &U::m_spareNumber2, &U::m_bindSpareNumber2, EFieldValue::Runtime, EFieldFold::None},
};

} // namespace

CUnitFieldTable<CUnitActInputchar> CUnitActInputchar::Fields() { return kFields; }

std::string CUnitActInputchar::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActInputchar::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_value));
    WriteBinding(w, m_bindValue, ctx);
    return ctx.Ok();
}

bool CUnitActInputchar::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_value = r.U8();
    ReadBinding(r, m_bindValue, ctx);
    return r.Ok();
}

void CUnitActInputchar::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindWidth, &m_bindHeight, &m_bindValue});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    w.U8(uint8_t(m_value));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindValue);
}

void CUnitActInputchar::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        CUnitAct::DrawFramedLabel(*dc, *this);
}

bool CUnitActInputchar::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActInputchar", kCaptionId, parent);
    auto page = std::make_shared<SPageInputcharSetup>();
    page->value = m_value;
    request.AddPage("CPageInputchar", std::move(page));
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    position->x = m_x;
    position->y = m_y;
    position->width = m_width;
    position->height = m_height;
    position->lock = m_lock;
    position->layoutModeZero = m_layoutMode == 0;
    request.AddPage("CPagePosStdCommon", position);
    CPropertySheetService::Show(request);
    return true;
}
