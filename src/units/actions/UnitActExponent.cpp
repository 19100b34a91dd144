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

// The plain text form of an operand; a format outside the table is decimal.
std::string PlainText(int32_t stored, int32_t format)
{
    const bool known = format >= COperandText::kDecimal && format <= COperandText::kUnsigned;
    return COperandText::Show(stored, known ? format : COperandText::kDecimal, true);
}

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

bool CUnitActExponent::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActExponent", kCaptionId, parent);
    auto page = std::make_shared<SPageExponentSetup>();
    page->firstFormat = m_firstFormat;
    page->secondFormat = m_secondFormat;
    page->first = PlainText(m_operand, m_firstFormat);
    page->second = PlainText(m_second, m_secondFormat);
    request.AddPage("CPageExponent", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
