/*
 * Supplies the SWITCH unit's tables and picks among its alternatives by position. Unlike a truth
 * value, the index is used unchanged in the record, the download and the live choice. The preview
 * index replaces it only for display.
 */
#include "units/data/UnitAlterSwitch.h"

#include "model/PreviewState.h"
#include "model/UnitRef.h"
#include "platform/ByteWriter.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitAlterSheet.h"

#include <algorithm>

namespace {
constexpr auto kAlterSwitchFields = CUnitAlter::AlterFields(CUnitAlterSwitch::kConditionNameId);
using AlterSwitchUnit = CUnitAlterSwitch;
constexpr auto kAlterSwitchRecord = AlterRecord<AlterSwitchUnit>();
constexpr auto kAlterSwitchDownload = AlterDownload<AlterSwitchUnit>(
    DownloadItem<AlterSwitchUnit>::U16(&AlterSwitchUnit::m_selectIndex, &AlterSwitchUnit::m_bindCondition));
} // namespace

CUnitFieldTable<CUnitAlter> CUnitAlterSwitch::Fields() { return kAlterSwitchFields; }
CUnitRecordLayout<CUnitAlterSwitch> CUnitAlterSwitch::Record() { return kAlterSwitchRecord; }
SDownloadLayout<CUnitAlterSwitch> CUnitAlterSwitch::Download() {
    return {AlterSwitchUnit::kDownloadTypeCode, EDownDynamic::Bound, kAlterSwitchDownload}; }

int CUnitAlterSwitch::PreviewIndex() const
{
    const int last = int(m_subUnits.size()) - 1;
    // Capped at the last slot: with three alternatives a preview index of 5 shows slot 2. An empty
    // list makes the cap -1, which means none.
    return std::min(PreviewState().g_PreviewStateIndex, last);
}

bool CUnitAlterSwitch::ForwardQualifies(const CUnitRef& ref, const CUnit* live) const
{
    // An item forward is judged by its nested unit, any other forward by the unit it names
    // directly.
    return ref.IsItemForward() ? ref.nestedUnit == live : ref.unit == live;
}

void CUnitAlterSwitch::CollectDeadBranches(std::vector<CUnit*>& out)
{
    CUnit::CollectDeadBranches(out);
    if (IsBound())
        return;
    // An index that names no slot matches nothing, so index 5 with three alternatives reports all
    // three as dead.
    for (size_t i = 0; i < m_subUnits.size(); ++i)
        if (int(i) != m_selectIndex)
            out.push_back(m_subUnits[i].get());
}

namespace {
using AlterSwitchUnit = CUnitAlterSwitch;
constexpr SPagePair<AlterSwitchUnit, SPageSelectSetup> kAlterSwitchPages[] = {
    {&AlterSwitchUnit::m_isClosed, &SPageSelectSetup::closed},
    {&AlterSwitchUnit::m_selectIndex, &SPageSelectSetup::index},
};
} // namespace

CUnitPageExchange<CUnitAlterSwitch, SPageSelectSetup> CUnitAlterSwitch::Page() { return kAlterSwitchPages; }

bool CUnitAlterSwitch::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    auto page = std::make_shared<SPageSelectSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    // The count is no field of the unit, so the page table cannot carry it and it is set by hand.
    page->count = int(m_subUnits.size());
    CUnitAlterSheet::Run(*this, "CUnitAlterSwitch", kCaptionId, "CPageSelect", page, parent);
    return true;
}
