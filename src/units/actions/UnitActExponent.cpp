/*
 * Describes the shared part of the two-operand power actions as static tables: one for the project
 * record, one for the panel download, one for the property rows and one for the dialog page. The
 * layout functions hand these tables out, and the members they point to are the only state. A
 * derived kind supplies its download code and calls EvalOperands before doing its own arithmetic.
 * Each operand is stored as 32 raw bits whose meaning depends on its format, so number and format
 * have to travel together in every table.
 */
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
using ActExponentUnit = CUnitActExponent;
using ActExponentRecItem = RecordItem<ActExponentUnit>;
// Item order is the stored layout, so a reorder would misread existing projects. The second number
// comes before its format here, while the download sends the format first. The first number is
// absent because it is the action part's operand.
constexpr SRecordItem<ActExponentUnit> kActExponentRecord[] = {
    ActExponentRecItem::Version(ActExponentUnit::kExponentVersion),
    ActExponentRecItem::U8(&ActExponentUnit::m_firstFormat), ActExponentRecItem::I32(&ActExponentUnit::m_second),
    ActExponentRecItem::U8(&ActExponentUnit::m_secondFormat),
    ActExponentRecItem::Binding(&ActExponentUnit::m_bindSecond)};
using ActExponentDownItem = DownloadItem<ActExponentUnit>;
constexpr SDownloadItem<ActExponentUnit> kActExponentDownload[] = {
    ActExponentDownItem::U8(&ActExponentUnit::m_firstFormat),
    ActExponentDownItem::I32(&ActExponentUnit::m_operand, &ActExponentUnit::m_bindOperand),
    ActExponentDownItem::U8(&ActExponentUnit::m_secondFormat),
    ActExponentDownItem::I32(&ActExponentUnit::m_second, &ActExponentUnit::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActExponent> CUnitActExponent::Record() { return kActExponentRecord; }
SDownloadLayout<CUnitActExponent> CUnitActExponent::Download()
{
    // The code is read from the object because both derived kinds share this table: 0x42 for the
    // power, 0x43 for the root.
    return {0, EDownDynamic::Bound, kActExponentDownload, [](const ActExponentUnit& u) { return u.DownloadCode(); }};
}

namespace {

using ActExponentUnit = CUnitActExponent;
// The closing lambda reads the format at the time of the call, so the same stored bits can change
// meaning: 0x3F800000 is 1.0 as a float but 1065353216 as an int.
constexpr SUnitField<ActExponentUnit> kActExponentFields[] = {
    {0, ActExponentUnit::kFirstNameId, ActExponentUnit::kOperandKind, &ActExponentUnit::m_operand,
        &ActExponentUnit::m_bindOperand, EFieldValue::Number, EFieldFold::Number,
     nullptr, [](const ActExponentUnit& u) { return u.m_firstFormat == COperandText::kFloat; }},
    {1, ActExponentUnit::kSecondNameId, ActExponentUnit::kOperandKind, &ActExponentUnit::m_second,
        &ActExponentUnit::m_bindSecond, EFieldValue::Number, EFieldFold::Number,
     nullptr, [](const ActExponentUnit& u) { return u.m_secondFormat == COperandText::kFloat; }},
};

} // namespace

CUnitFieldTable<CUnitActExponent> CUnitActExponent::Fields() { return kActExponentFields; }

// Stops at the first operand without a value, so stopType belongs to that operand and the second
// is not evaluated once the first has failed. Callers must not use the numbers after a false
// result.
bool CUnitActExponent::EvalOperands(double& first, double& second, int& stopType) const
{
    const bool firstFloat = m_firstFormat == COperandText::kFloat;
    const bool secondFloat = m_secondFormat == COperandText::kFloat;
    if (!EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) ||
        !EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType))
        return false;
    // Rounds to single precision, so 0.1 becomes about 0.10000000149. An int operand skips this
    // because a double holds any 32-bit int exactly, while a float would turn 16777217 into
    // 16777216.
    if (firstFloat)
        first = float(first);
    if (secondFloat)
        second = float(second);
    return true;
}

namespace {
using ActExponentUnit = CUnitActExponent;
// Each number's conversion names the format member that goes with it. Mixing up the pairs would
// show one operand in the other's format.
constexpr SPagePair<ActExponentUnit, SPageExponentSetup> kActExponentPages[] = {
    {&ActExponentUnit::m_firstFormat, &SPageExponentSetup::firstFormat},
    {&ActExponentUnit::m_secondFormat, &SPageExponentSetup::secondFormat},
    {&ActExponentUnit::m_operand, &SPageExponentSetup::first, OperandPage::kPlainOrDecimal<ActExponentUnit,
        SPageExponentSetup, &ActExponentUnit::m_operand, &ActExponentUnit::m_firstFormat, &SPageExponentSetup::first>},
    {&ActExponentUnit::m_second, &SPageExponentSetup::second, OperandPage::kPlainOrDecimal<ActExponentUnit,
        SPageExponentSetup, &ActExponentUnit::m_second, &ActExponentUnit::m_secondFormat, &SPageExponentSetup::second>},
};
} // namespace

CUnitPageExchange<CUnitActExponent, SPageExponentSetup> CUnitActExponent::Page() { return kActExponentPages; }

bool CUnitActExponent::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActExponent", kCaptionId, parent);
    auto page = std::make_shared<SPageExponentSetup>();
    // The page has to be filled before the move below, which hands the pointer over to the
    // request.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageExponent", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
