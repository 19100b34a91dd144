#include "units/actions/UnitActConvert.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ConvertPageSetup.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActOpteGeneral.h"

namespace {
using U = CUnitActConvert;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kConvertVersion), R::U8(&U::m_inFormat),       R::I32(&U::m_inMin),
    R::Binding(&U::m_bindInMin),    R::I32(&U::m_inMax),         R::Binding(&U::m_bindInMax),
    R::U8(&U::m_outFormat),         R::I32(&U::m_outMin),        R::Binding(&U::m_bindOutMin),
    R::I32(&U::m_outMax),           R::Binding(&U::m_bindOutMax)};
constexpr auto kDownload = U::ConvertItems<U>();
} // namespace

CUnitRecordLayout<CUnitActConvert> CUnitActConvert::Record() { return kRecord; }
SDownloadLayout<CUnitActConvert> CUnitActConvert::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {
constexpr auto kFields = CUnitActConvert::ConvertFields<CUnitActConvert>();
} // namespace

CUnitFieldTable<CUnitActConvert> CUnitActConvert::Fields() { return kFields; }

// The panel takes each range as maximum first, then minimum.

bool CUnitActConvert::EvalFloat(const CUnitBinding& binding, int32_t constant, bool isFloat, double& out, int& stopType)
{
    int code = VT_NONE;
    const double resolved = GetBindingDouble(binding, &code);
    if (code == VT_MISSING || code == VT_RUNTIME) {
        stopType = code;
        return false;
    }
    if (code == VT_NONE)
        out = isFloat ? double(COperandText::AsFloat(constant)) : double(float(constant));
    else
        out = float(resolved);
    return true;
}

bool CUnitActConvert::EvalOperands(std::array<double, 5>& out, int& stopType) const
{
    const bool inFloat = m_inFormat == COperandText::kFloat;
    const bool outFloat = m_outFormat == COperandText::kFloat;
    return EvalFloat(m_bindOperand, m_operand, inFloat, out[0], stopType) &&
           EvalFloat(m_bindInMin, m_inMin, inFloat, out[1], stopType) &&
           EvalFloat(m_bindInMax, m_inMax, inFloat, out[2], stopType) &&
           EvalFloat(m_bindOutMin, m_outMin, outFloat, out[3], stopType) &&
           EvalFloat(m_bindOutMax, m_outMax, outFloat, out[4], stopType);
}

CUnitValue CUnitActConvert::Result(float r) const
{
    if (m_outFormat == COperandText::kFloat)
        return CUnitValue::Float(r);
    return CUnitValue::Int(CUnitActOpteGeneral::ToInt(double(r)));
}

CUnitValue CUnitActConvert::GetValue()
{
    std::array<double, 5> v{};
    int stop = VT_NONE;
    if (!EvalOperands(v, stop))
        return CUnitValue::None(stop);
    auto [value, inMin, inMax, outMin, outMax] = v;
    if (!(value >= inMin))
        value = inMin;
    if (value > inMax)
        value = inMax;
    // An input range without width maps everything to the output maximum,
    // as the extended action does with its collapsed range.
    if (inMax == inMin)
        return Result(float(outMax));
    const long double r =
        (static_cast<long double>(value) - inMin) * (static_cast<long double>(outMax) - outMin) / (inMax - inMin) +
        outMin;
    return Result(float(r));
}

namespace {
using PU = CUnitActConvert;
using PS = SPageConvertSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_inFormat, &PS::inFormat},
    {&PU::m_outFormat, &PS::outFormat},
    {&PU::m_inMin, &PS::inMin, OperandPage::kPrefixed<PU, PS, &PU::m_inMin, &PU::m_inFormat, &PS::inMin>},
    {&PU::m_inMax, &PS::inMax, OperandPage::kPrefixed<PU, PS, &PU::m_inMax, &PU::m_inFormat, &PS::inMax>},
    {&PU::m_operand, &PS::value, OperandPage::kPrefixed<PU, PS, &PU::m_operand, &PU::m_inFormat, &PS::value>},
    {&PU::m_outMin, &PS::outMin, OperandPage::kPrefixed<PU, PS, &PU::m_outMin, &PU::m_outFormat, &PS::outMin>},
    {&PU::m_outMax, &PS::outMax, OperandPage::kPrefixed<PU, PS, &PU::m_outMax, &PU::m_outFormat, &PS::outMax>},
};
} // namespace

CUnitPageExchange<CUnitActConvert, SPageConvertSetup> CUnitActConvert::Page() { return kPage; }

bool CUnitActConvert::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActConvert", kCaptionId, parent);
    auto page = std::make_shared<SPageConvertSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageConvert", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
