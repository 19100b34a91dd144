/*
 * Describes a pulse action with two switches, a number and an option, the switches and the number
 * each with a binding. Constant tables lay these out for the stored record, the download record,
 * the fields and the property page. On the PC GetValue can only tell that the action is off;
 * whatever else happens is left to the running panel.
 */
#include "units/actions/UnitActPulse.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/CounterPageSetups.h"

namespace {
using ActPulseUnit = CUnitActPulse;
using ActPulseRecItem = RecordItem<ActPulseUnit>;
// Both switch constants come first and their bindings after them, whereas the download table names
// each binding with its constant. The option stands last, so the items before it keep their order
// with or without it. The number is not listed, being the action's own operand.
constexpr SRecordItem<ActPulseUnit> kActPulseRecord[] = {
    ActPulseRecItem::Version(ActPulseUnit::kKindVersion), ActPulseRecItem::U8(&ActPulseUnit::m_switch1),
    ActPulseRecItem::U8(&ActPulseUnit::m_switch2), ActPulseRecItem::Binding(&ActPulseUnit::m_bindSwitch1),
    ActPulseRecItem::Binding(&ActPulseUnit::m_bindSwitch2), ActPulseRecItem::U8(&ActPulseUnit::m_option).Since(2, 1)};
using ActPulseDownItem = DownloadItem<ActPulseUnit>;
// The number travels in 16 bits although m_operand has 32, so larger values do not fit.
constexpr SDownloadItem<ActPulseUnit> kActPulseDownload[] = {
    ActPulseDownItem::U8(&ActPulseUnit::m_switch1, &ActPulseUnit::m_bindSwitch1),
    ActPulseDownItem::U8(&ActPulseUnit::m_switch2, &ActPulseUnit::m_bindSwitch2),
    ActPulseDownItem::U16(&ActPulseUnit::m_operand, &ActPulseUnit::m_bindOperand),
    ActPulseDownItem::U8(&ActPulseUnit::m_option)};
} // namespace

CUnitRecordLayout<CUnitActPulse> CUnitActPulse::Record() { return kActPulseRecord; }
SDownloadLayout<CUnitActPulse> CUnitActPulse::Download()
{
    return {ActPulseUnit::kDownloadTypeCode, EDownDynamic::Bound, kActPulseDownload};
}

namespace {

using ActPulseUnit = CUnitActPulse;
// The switches are shown as on or off but folded as ints, like the number.
constexpr SUnitField<ActPulseUnit> kActPulseFields[] = {
    {0, 68, 9, &ActPulseUnit::m_switch1, &ActPulseUnit::m_bindSwitch1, EFieldValue::OnOff, EFieldFold::Int},
    {1, 69, 9, &ActPulseUnit::m_switch2, &ActPulseUnit::m_bindSwitch2, EFieldValue::OnOff, EFieldFold::Int},
    {2, 70, ActPulseUnit::kOperandKind, &ActPulseUnit::m_operand, &ActPulseUnit::m_bindOperand, EFieldValue::Int,
        EFieldFold::Int},
};

// A read that gives no value, an int or a missing source.
bool PlainAnswer(int type) { return type == VT_NONE || type == VT_INT || type == VT_MISSING; }

} // namespace

CUnitFieldTable<CUnitActPulse> CUnitActPulse::Fields() { return kActPulseFields; }

CUnitValue CUnitActPulse::GetValue()
{
    int type = VT_NONE;
    // The second switch is asked first, and a plain 0 settles the answer without a look at the
    // first one. A 0 that comes with any type PlainAnswer rejects is not taken as off.
    if (GetBindingInt(m_bindSwitch2, &type) == 0 && PlainAnswer(type))
        return CUnitValue::OnOff(0);
    GetBindingInt(m_bindSwitch1, &type);
    if (PlainAnswer(type) && m_switch1 == 0)
        return CUnitValue::OnOff(0);
    // Neither test found the action off, which does not prove it on, so this method never answers
    // on.
    return CUnitValue::None(VT_RUNTIME);
}

namespace {
using ActPulseUnit = CUnitActPulse;
// The switches pass through an inverting converter, the number and the option straight. Code that
// filled the page by hand would have to invert both switches too.
constexpr SPagePair<ActPulseUnit, SPagePulseSetup> kActPulsePages[] = {
    {&ActPulseUnit::m_switch1, &SPagePulseSetup::first, PageConvert::kInverted<ActPulseUnit, SPagePulseSetup,
        &ActPulseUnit::m_switch1, &SPagePulseSetup::first>},
    {&ActPulseUnit::m_switch2, &SPagePulseSetup::second, PageConvert::kInverted<ActPulseUnit, SPagePulseSetup,
        &ActPulseUnit::m_switch2, &SPagePulseSetup::second>},
    {&ActPulseUnit::m_operand, &SPagePulseSetup::number},
    {&ActPulseUnit::m_option, &SPagePulseSetup::option},
};
} // namespace

CUnitPageExchange<CUnitActPulse, SPagePulseSetup> CUnitActPulse::Page() { return kActPulsePages; }

bool CUnitActPulse::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActPulse", kCaptionId, parent);
    auto page = std::make_shared<SPagePulseSetup>();
    // Filling goes through the pair table, so that the switches are converted on the way.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPagePulse", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
