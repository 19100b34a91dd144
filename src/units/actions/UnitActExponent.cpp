#include "units/actions/UnitActExponent.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExponentPageSetup.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"

namespace {
using U = CUnitActExponent;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kExponentVersion), R::U8(&U::m_firstFormat), R::I32(&U::m_second),
                                      R::U8(&U::m_secondFormat), R::Binding(&U::m_bindSecond)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_firstFormat), D::I32(&U::m_operand, &U::m_bindOperand),
                                          D::U8(&U::m_secondFormat), D::I32(&U::m_second, &U::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActExponent> CUnitActExponent::Record() { return kRecord; }
SDownloadLayout<CUnitActExponent> CUnitActExponent::Download()
{
    return {0, EDownDynamic::Bound, kDownload, [](const U& u) { return u.DownloadCode(); }};
}

namespace {

using U = CUnitActExponent;
constexpr SUnitField<U> kFields[] = {
    {0, U::kFirstNameId, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Number, EFieldFold::Number,
     nullptr, [](const U& u) { return u.m_firstFormat == COperandText::kFloat; }},
    {1, U::kSecondNameId, U::kOperandKind, &U::m_second, &U::m_bindSecond, EFieldValue::Number, EFieldFold::Number,
     nullptr, [](const U& u) { return u.m_secondFormat == COperandText::kFloat; }},
};

} // namespace

CUnitFieldTable<CUnitActExponent> CUnitActExponent::Fields() { return kFields; }

bool CUnitActExponent::EvalOperands(double& first, double& second, int& stopType) const
{
    const bool firstFloat = m_firstFormat == COperandText::kFloat;
    const bool secondFloat = m_secondFormat == COperandText::kFloat;
    if (!EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) ||
        !EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType))
        return false;
    if (firstFloat)
        first = float(first);
    if (secondFloat)
        second = float(second);
    return true;
}

namespace {
using PU = CUnitActExponent;
using PS = SPageExponentSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_firstFormat, &PS::firstFormat},
    {&PU::m_secondFormat, &PS::secondFormat},
    {&PU::m_operand, &PS::first, OperandPage::kPlainOrDecimal<PU, PS, &PU::m_operand, &PU::m_firstFormat, &PS::first>},
    {&PU::m_second, &PS::second, OperandPage::kPlainOrDecimal<PU, PS, &PU::m_second, &PU::m_secondFormat, &PS::second>},
};
} // namespace

CUnitPageExchange<CUnitActExponent, SPageExponentSetup> CUnitActExponent::Page() { return kPage; }

bool CUnitActExponent::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActExponent", kCaptionId, parent);
    auto page = std::make_shared<SPageExponentSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageExponent", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
