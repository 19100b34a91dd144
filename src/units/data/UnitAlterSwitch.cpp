#include "units/data/UnitAlterSwitch.h"

#include "model/PreviewState.h"
#include "model/UnitRef.h"
#include "platform/ByteWriter.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitAlterSheet.h"

#include <algorithm>

namespace {
constexpr auto kFields = CUnitAlter::AlterFields(CUnitAlterSwitch::kConditionNameId);
using U = CUnitAlterSwitch;
constexpr auto kRecord = AlterRecord<U>();
constexpr auto kDownload = AlterDownload<U>(DownloadItem<U>::U16(&U::m_selectIndex, &U::m_bindCondition));
} // namespace

CUnitFieldTable<CUnitAlter> CUnitAlterSwitch::Fields() { return kFields; }
CUnitRecordLayout<CUnitAlterSwitch> CUnitAlterSwitch::Record() { return kRecord; }
SDownloadLayout<CUnitAlterSwitch> CUnitAlterSwitch::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

int CUnitAlterSwitch::PreviewIndex() const
{
    const int last = int(m_subUnits.size()) - 1;
    return std::min(PreviewState().g_PreviewStateIndex, last);
}

bool CUnitAlterSwitch::ForwardQualifies(const CUnitRef& ref, const CUnit* live) const
{
    return ref.IsItemForward() ? ref.nestedUnit == live : ref.unit == live;
}

void CUnitAlterSwitch::CollectDeadBranches(std::vector<CUnit*>& out)
{
    CUnit::CollectDeadBranches(out);
    if (IsBound())
        return;
    for (size_t i = 0; i < m_subUnits.size(); ++i)
        if (int(i) != m_selectIndex)
            out.push_back(m_subUnits[i].get());
}

namespace {
using PU = CUnitAlterSwitch;
using PS = SPageSelectSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_isClosed, &PS::closed},
    {&PU::m_selectIndex, &PS::index},
};
} // namespace

CUnitPageExchange<CUnitAlterSwitch, SPageSelectSetup> CUnitAlterSwitch::Page() { return kPage; }

bool CUnitAlterSwitch::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    auto page = std::make_shared<SPageSelectSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    page->count = int(m_subUnits.size());
    CUnitAlterSheet::Run(*this, "CUnitAlterSwitch", kCaptionId, "CPageSelect", page, parent);
    return true;
}
