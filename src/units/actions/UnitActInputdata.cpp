#include "units/actions/UnitActInputdata.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/InputdataPageSetup.h"

namespace {

using U = CUnitActInputdata;
bool ShortMode(const U& u) { return u.m_mode == 1; }
bool LongMode(const U& u) { return u.m_mode != 1; }

constexpr SUnitField<U> kFields[] = {
    {0, 49, 10, &U::m_number1, &U::m_bindNumber1, EFieldValue::Int, EFieldFold::Int},
    {1, 50, 10, &U::m_number2, &U::m_bindNumber2, EFieldValue::Int, EFieldFold::Int},
    {2, 51, 9, &U::m_list1, &U::m_bindList1, EFieldValue::OnOff, EFieldFold::Int},
    {3, 52, 8, &U::m_byteB, &U::m_bindByteB, EFieldValue::Runtime, EFieldFold::None, ShortMode},
    {3, 52, 10, &U::m_byteB, &U::m_bindByteB, EFieldValue::Runtime, EFieldFold::None, LongMode},
    {4, 53, 9, &U::m_byteA, &U::m_bindByteA, EFieldValue::Runtime, EFieldFold::None},
    {5, 54, 9, &U::m_spare, &U::m_bindSpare, EFieldValue::Runtime, EFieldFold::None},
};

// One byte, then its binding when the record is dynamic.
void ByteAndBinding(CByteWriter& w, CUnitDownloadContext& ctx, int32_t value, const CUnitBinding& b, int32_t flag)
{
    w.U8(uint8_t(value));
    if (flag == 255)
        ctx.Binding(w, b);
}

} // namespace

CUnitFieldTable<CUnitActInputdata> CUnitActInputdata::Fields() { return kFields; }

std::string CUnitActInputdata::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActInputdata::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    for (int32_t v : {m_mode, m_choice, m_list1, m_number1, m_number2, m_byteB, m_byteA, m_spare, m_list2})
        w.U8(uint8_t(v));
    for (const CUnitBinding* b : {&m_bindByteA, &m_bindByteB, &m_bindNumber1, &m_bindNumber2, &m_bindList1, &m_bindSpare})
        WriteBinding(w, *b, ctx);
    return ctx.Ok();
}

bool CUnitActInputdata::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    for (int32_t* v : {&m_mode, &m_choice, &m_list1, &m_number1, &m_number2, &m_byteB, &m_byteA, &m_spare})
        *v = r.U8();
    m_list2 = version >= 2 ? r.U8() : 0;
    for (CUnitBinding* b : {&m_bindByteA, &m_bindByteB, &m_bindNumber1, &m_bindNumber2, &m_bindList1, &m_bindSpare})
        ReadBinding(r, *b, ctx);
    return r.Ok();
}

void CUnitActInputdata::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (m_mode == 1) {
        m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindByteA, &m_bindNumber1});
        WriteDownloadHead(w, ctx, kShortCode);
        ByteAndBinding(w, ctx, m_byteA, m_bindByteA, m_dynamic);
        ByteAndBinding(w, ctx, m_number1, m_bindNumber1, m_dynamic);
        w.U8(uint8_t(m_list2));
        return;
    }
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindByteA, &m_bindNumber1, &m_bindNumber2, &m_bindList1});
    WriteDownloadHead(w, ctx, kLongCode);
    ByteAndBinding(w, ctx, m_byteA, m_bindByteA, m_dynamic);
    w.U8(uint8_t(m_choice));
    ByteAndBinding(w, ctx, m_number1, m_bindNumber1, m_dynamic);
    ByteAndBinding(w, ctx, m_number2, m_bindNumber2, m_dynamic);
    ByteAndBinding(w, ctx, m_list1 == 0 ? 1 : 0, m_bindList1, m_dynamic);
}

namespace {
using PU = CUnitActInputdata;
using PS = SPageInputdataSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_number1, &PS::number1}, {&PU::m_number2, &PS::number2}, {&PU::m_mode, &PS::mode},
    {&PU::m_choice, &PS::choice},   {&PU::m_list1, &PS::list1},     {&PU::m_list2, &PS::list2},
};
} // namespace

CUnitPageExchange<CUnitActInputdata, SPageInputdataSetup> CUnitActInputdata::Page() { return kPage; }

bool CUnitActInputdata::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActInputdata", kCaptionId, parent);
    auto page = std::make_shared<SPageInputdataSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageInputdata", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
