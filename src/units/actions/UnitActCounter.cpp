/*
 * Describes the settings of a panel counter to the project record, the panel download, the
 * property list and the dialog page, and tells how much of its state is known on the PC. The
 * tables name the same members but differ in which bindings they carry, so a new setting has to be
 * considered in each of them. GetValue does no counting: it looks at the bindings of the two
 * switches and answers off or known only at run time.
 */
#include "units/actions/UnitActCounter.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/CounterPageSetups.h"

namespace {
using ActCounterUnit = CUnitActCounter;
using ActCounterRecItem = RecordItem<ActCounterUnit>;
// The constants come first and the four bindings follow as a group in the same order, unlike
// records that put a binding right after its constant. The number has no item here.
constexpr SRecordItem<ActCounterUnit> kActCounterRecord[] = {
    ActCounterRecItem::Version(ActCounterUnit::kKindVersion), ActCounterRecItem::U8(&ActCounterUnit::m_switch1),
    ActCounterRecItem::U8(&ActCounterUnit::m_switch2), ActCounterRecItem::U16(&ActCounterUnit::m_setting16),
    ActCounterRecItem::U8(&ActCounterUnit::m_settingByte), ActCounterRecItem::Binding(&ActCounterUnit::m_bindSwitch1),
    ActCounterRecItem::Binding(&ActCounterUnit::m_bindSwitch2),
    ActCounterRecItem::Binding(&ActCounterUnit::m_bindSetting16),
    ActCounterRecItem::Binding(&ActCounterUnit::m_bindSettingByte)};
using ActCounterDownItem = DownloadItem<ActCounterUnit>;
// The number sits between the switches and the settings and is sent in 16 bits, although the
// operand member may hold more. An item without a second argument carries no binding.
constexpr SDownloadItem<ActCounterUnit> kActCounterDownload[] = {
    ActCounterDownItem::U8(&ActCounterUnit::m_switch1, &ActCounterUnit::m_bindSwitch1),
    ActCounterDownItem::U8(&ActCounterUnit::m_switch2, &ActCounterUnit::m_bindSwitch2),
    ActCounterDownItem::U16(&ActCounterUnit::m_operand, &ActCounterUnit::m_bindOperand),
    ActCounterDownItem::U16(&ActCounterUnit::m_setting16), ActCounterDownItem::U8(&ActCounterUnit::m_settingByte)};
} // namespace

CUnitRecordLayout<CUnitActCounter> CUnitActCounter::Record() { return kActCounterRecord; }
SDownloadLayout<CUnitActCounter> CUnitActCounter::Download()
{
    return {ActCounterUnit::kDownloadTypeCode, EDownDynamic::Bound, kActCounterDownload};
}

namespace {

using ActCounterUnit = CUnitActCounter;
// The switches and the number can fold to whole numbers. The last two rows have the value kind
// Runtime and no fold, so their constants are not offered as a value.
constexpr SUnitField<ActCounterUnit> kActCounterFields[] = {
    {0, 24, 9, &ActCounterUnit::m_switch1, &ActCounterUnit::m_bindSwitch1, EFieldValue::OnOff, EFieldFold::Int},
    {1, 25, 9, &ActCounterUnit::m_switch2, &ActCounterUnit::m_bindSwitch2, EFieldValue::OnOff, EFieldFold::Int},
    {2, 26, ActCounterUnit::kOperandKind, &ActCounterUnit::m_operand, &ActCounterUnit::m_bindOperand, EFieldValue::Int,
        EFieldFold::Int},
    {3, 27, ActCounterUnit::kOperandKind, &ActCounterUnit::m_setting16, &ActCounterUnit::m_bindSetting16,
        EFieldValue::Runtime, EFieldFold::None},
    {4, 28, 9, &ActCounterUnit::m_settingByte, &ActCounterUnit::m_bindSettingByte, EFieldValue::Runtime,
        EFieldFold::None},
};

} // namespace

CUnitFieldTable<CUnitActCounter> CUnitActCounter::Fields() { return kActCounterFields; }

CUnitValue CUnitActCounter::GetValue()
{
    int type = VT_NONE;
    // Just the type matters here, so the value read is dropped. Any type but VT_RUNTIME, a missing
    // or absent binding included, answers off at once.
    GetBindingInt(m_bindSwitch1, &type);
    if (type != VT_RUNTIME)
        return CUnitValue::OnOff(0);
    // The type is reused, so the next test concerns switch 2. If switch 1 is known at run time
    // only, a switch 2 that resolves to 1 gives off, while 0 gives VT_RUNTIME.
    const int32_t second = GetBindingInt(m_bindSwitch2, &type);
    if (type != VT_RUNTIME && second != 0)
        return CUnitValue::OnOff(0);
    return CUnitValue::None(VT_RUNTIME);
}

namespace {
using ActCounterUnit = CUnitActCounter;
// The page's radio index runs opposite to the stored switch: a stored 1 shows as index 0 and a
// stored 0 as index 1. The two trailing settings have no pair, so this exchange does not touch
// them.
constexpr SPagePair<ActCounterUnit, SPageCounterSetup> kActCounterPages[] = {
    {&ActCounterUnit::m_switch1, &SPageCounterSetup::first, PageConvert::kInverted<ActCounterUnit, SPageCounterSetup,
        &ActCounterUnit::m_switch1, &SPageCounterSetup::first>},
    {&ActCounterUnit::m_switch2, &SPageCounterSetup::second, PageConvert::kInverted<ActCounterUnit, SPageCounterSetup,
        &ActCounterUnit::m_switch2, &SPageCounterSetup::second>},
    {&ActCounterUnit::m_operand, &SPageCounterSetup::number},
};
} // namespace

CUnitPageExchange<CUnitActCounter, SPageCounterSetup> CUnitActCounter::Page() { return kActCounterPages; }

bool CUnitActCounter::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCounter", kCaptionId, parent);
    auto page = std::make_shared<SPageCounterSetup>();
    // Copies the members before the page is moved into the request, after which this pointer is
    // empty.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageCounter", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
