#include "units/actions/UnitActConvertEx.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ConvertPageSetup.h"

namespace {
using U = CUnitActConvertEx;
constexpr std::array<SUnitField<U>, 1> kPercent = {{
    {5, U::kPercentNameId, U::kOperandKind, &U::m_percent, &U::m_bindPercent, EFieldValue::Int, EFieldFold::Int},
}};
constexpr auto kFields = JoinFields(U::ConvertFields<U>(), kPercent);
} // namespace

CUnitFieldTable<CUnitActConvertEx> CUnitActConvertEx::Fields() { return kFields; }

bool CUnitActConvertEx::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitActConvert::SaveToBuffer(w, ctx))
        return false;
    w.U16(kConvertExVersion);
    w.I32(m_percent);
    WriteBinding(w, m_bindPercent, ctx);
    return ctx.Ok();
}

bool CUnitActConvertEx::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitActConvert::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_percent = r.I32();
    return ReadBinding(r, m_bindPercent, ctx) && r.Ok();
}

void CUnitActConvertEx::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag(
        {&m_bindOperand, &m_bindInMin, &m_bindInMax, &m_bindOutMin, &m_bindOutMax, &m_bindPercent});
    WriteDownloadHead(w, ctx, kDownloadCode);
    WriteConvertFields(w, ctx);
    w.I32(m_percent);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindPercent);
}

CUnitValue CUnitActConvertEx::GetValue()
{
    std::array<double, 5> v{};
    double percent = 0;
    int stop = VT_NONE;
    if (!EvalOperands(v, stop) || !EvalFloat(m_bindPercent, m_percent, false, percent, stop))
        return CUnitValue::None(stop);
    const auto [value, inMin, inMax, outMin, outMax] = v;
    const float t = float((inMax - inMin) * (percent - 100.0) / 100.0);
    const float lower = float(inMax + t);
    const float upper = float(double(lower) - t);
    if (float(upper - lower) == 0.0f)
        return Result(float(outMax));
    return Result(float((value - lower) * (outMax - outMin) / (double(upper) - lower) + outMin));
}

bool CUnitActConvertEx::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActConvertEx", kCaptionId, parent);
    auto page = std::make_shared<SPageConvertSetup>();
    FillSetup(*page);
    page->percent = m_percent;
    request.AddPage("CPageConvertEx", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
