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
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kConvertExVersion), R::I32(&U::m_percent),
                                      R::Binding(&U::m_bindPercent)};
using D = DownloadItem<U>;
constexpr auto kDownload = JoinItems(U::ConvertItems<U>(), std::array{D::I32(&U::m_percent, &U::m_bindPercent)});
} // namespace

CUnitRecordLayout<CUnitActConvertEx> CUnitActConvertEx::Record() { return kRecord; }
SDownloadLayout<CUnitActConvertEx> CUnitActConvertEx::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActConvertEx;
constexpr std::array<SUnitField<U>, 1> kPercent = {{
    {5, U::kPercentNameId, U::kOperandKind, &U::m_percent, &U::m_bindPercent, EFieldValue::Int, EFieldFold::Int},
}};
constexpr auto kFields = JoinFields(U::ConvertFields<U>(), kPercent);
} // namespace

CUnitFieldTable<CUnitActConvertEx> CUnitActConvertEx::Fields() { return kFields; }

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

namespace {
using PU = CUnitActConvertEx;
using PS = SPageConvertSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_percent, &PS::percent},
};
} // namespace

CUnitPageExchange<CUnitActConvertEx, SPageConvertSetup> CUnitActConvertEx::Page() { return kPage; }

bool CUnitActConvertEx::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActConvertEx", kCaptionId, parent);
    auto page = std::make_shared<SPageConvertSetup>();
    UnitRecord::ToPage(*this, CUnitActConvert::Page(), *page);
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageConvertEx", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
