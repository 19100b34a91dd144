/*
 * Supplies the IF unit's field, record, download and page tables and decides which of its two
 * sub-units counts. The tables are compile-time constants handed out by static methods. Once the
 * condition is unbound, m_selectIndex alone decides: zero keeps slot 0, any other value slot 1.
 * While it is bound, neither slot is dead here.
 */
#include "units/data/UnitAlterIf.h"

#include "model/PreviewState.h"
#include "model/UnitRef.h"
#include "platform/ByteWriter.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitAlterSheet.h"

namespace {
constexpr auto kAlterIfFields = CUnitAlter::AlterFields(CUnitAlterIf::kConditionNameId);
using AlterIfUnit = CUnitAlterIf;
constexpr auto kAlterIfRecord = AlterRecord<AlterIfUnit>();
// The stored index names a slot while the download byte is a truth value, so the sense flips:
// index 0 is written as 1, index 1 as 0.
constexpr auto kAlterIfDownload = AlterDownload<AlterIfUnit>(DownloadItem<AlterIfUnit>::Computed(
    ERecordForm::U8, [](const AlterIfUnit& u) { return u.m_selectIndex == 0 ? 1 : 0; }, &AlterIfUnit::m_bindCondition));
} // namespace

CUnitFieldTable<CUnitAlter> CUnitAlterIf::Fields() { return kAlterIfFields; }
CUnitRecordLayout<CUnitAlterIf> CUnitAlterIf::Record() { return kAlterIfRecord; }
SDownloadLayout<CUnitAlterIf> CUnitAlterIf::Download() {
    return {AlterIfUnit::kDownloadTypeCode, EDownDynamic::Bound, kAlterIfDownload}; }

int CUnitAlterIf::PreviewIndex() const
{
    const SPreviewState& preview = PreviewState();
    // Without an applicable preview state the stored index is shown. Otherwise on-state 1 shows
    // slot 0 and on-state 0 shows slot 1.
    if (!preview.g_PreviewStateApplies)
        return m_selectIndex;
    return preview.g_PreviewOnState == 0 ? 1 : 0;
}

bool CUnitAlterIf::ForwardQualifies(const CUnitRef& ref, const CUnit* live) const
{
    if (ref.IsItemForward())
        return true;
    if (ref.unit == live)
        return true;
    for (const auto& v : m_vars)
        if (v.get() == ref.unit)
            return true;
    return false;
}

void CUnitAlterIf::CollectDeadBranches(std::vector<CUnit*>& out)
{
    if (IsBound()) {
        CUnit::CollectDeadBranches(out);
        return;
    }
    const size_t live = m_selectIndex == 0 ? 0 : 1;
    const size_t dead = 1 - live;
    // With one alternative and index 1, slot 0 is dead and there is no live slot to descend into.
    // The pointers are borrowed; m_subUnits keeps ownership.
    if (dead < m_subUnits.size())
        out.push_back(m_subUnits[dead].get());
    if (live < m_subUnits.size())
        m_subUnits[live]->CollectDeadBranches(out);
}

void CUnitAlterIf::AddAlternative(int unused, std::unique_ptr<CUnit> unit)
{
    // Tested before the append, so a size of 1 means this call brings the second alternative.
    if (m_subUnits.size() == 1)
        m_isClosed = 1;
    CUnitAlter::AddAlternative(unused, std::move(unit));
}

namespace {
using AlterIfUnit = CUnitAlterIf;
constexpr SPagePair<AlterIfUnit, SPageIfSetup> kAlterIfPages[] = {
    {&AlterIfUnit::m_selectIndex, &SPageIfSetup::selected, PageConvert::kChosen<AlterIfUnit, SPageIfSetup,
        &AlterIfUnit::m_selectIndex, &SPageIfSetup::selected>},
    {&AlterIfUnit::m_isClosed, &SPageIfSetup::closed},
};
} // namespace

CUnitPageExchange<CUnitAlterIf, SPageIfSetup> CUnitAlterIf::Page() { return kAlterIfPages; }

bool CUnitAlterIf::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    auto page = std::make_shared<SPageIfSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    CUnitAlterSheet::Run(*this, "CUnitAlterIf", kCaptionId, "CPageIf", page, parent);
    return true;
}
