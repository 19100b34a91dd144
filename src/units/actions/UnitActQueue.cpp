/*
 * Supplies what the queue actions have in common: a saved record, property rows 0 to 4, a settings
 * page and the shared stretch of the download record. A derived kind joins QueueFields to its own
 * rows and can call WriteQueueParams from a hook in its download table. ShowQueueSheet puts the
 * kind's own page, if it has one, in front of the queue page and runs the sheet.
 */
#include "units/actions/UnitActQueue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using ActQueueUnit = CUnitActQueue;
using ActQueueRecItem = RecordItem<ActQueueUnit>;
// The order is the saved format: parameter 2 stands before parameter 1, and the bindings repeat
// that order. Sorting the rows would swap the two values when an existing project is read.
constexpr SRecordItem<ActQueueUnit> kActQueueRecord[] = {
    ActQueueRecItem::Version(ActQueueUnit::kQueueVersion), ActQueueRecItem::I32(&ActQueueUnit::m_param2),
    ActQueueRecItem::I32(&ActQueueUnit::m_param1),
    ActQueueRecItem::I32(&ActQueueUnit::m_param3), ActQueueRecItem::I32(&ActQueueUnit::m_param4),
    ActQueueRecItem::Binding(&ActQueueUnit::m_bindParam2),
    ActQueueRecItem::Binding(&ActQueueUnit::m_bindParam1), ActQueueRecItem::Binding(&ActQueueUnit::m_bindParam3),
    ActQueueRecItem::Binding(&ActQueueUnit::m_bindParam4)};
} // namespace

CUnitRecordLayout<CUnitActQueue> CUnitActQueue::Record() { return kActQueueRecord; }

namespace {
constexpr auto kActQueueFields = CUnitActQueue::QueueFields<CUnitActQueue>();
} // namespace

CUnitFieldTable<CUnitActQueue> CUnitActQueue::Fields() { return kActQueueFields; }

// With fullParam1 false, a parameter 1 of 300 (0x12C) goes out as 0x2C, that is 44. The fixed part
// is then 17 bytes, against 20 with the full parameter.
void CUnitActQueue::WriteQueueParams(CByteWriter& w, CUnitDownloadContext& ctx, bool fullParam1) const
{
    w.I32(m_operand);
    if (fullParam1)
        w.I32(m_param1);
    else
        w.U8(uint8_t(m_param1));
    w.I32(m_param2);
    w.I32(m_param3);
    // A binding directly follows its own value, so the two tests cannot be merged into one at the
    // end. The flag must be settled before this method runs.
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindParam3);
    w.I32(m_param4);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindParam4);
}

namespace {
using ActQueueUnit = CUnitActQueue;
constexpr SPagePair<ActQueueUnit, SPageQueueSetup> kActQueuePages[] = {
    {&ActQueueUnit::m_operand, &SPageQueueSetup::operand}, {&ActQueueUnit::m_param1, &SPageQueueSetup::param1},
    {&ActQueueUnit::m_param2, &SPageQueueSetup::param2},
    {&ActQueueUnit::m_param3, &SPageQueueSetup::param3},   {&ActQueueUnit::m_param4, &SPageQueueSetup::param4},
};
} // namespace

CUnitPageExchange<CUnitActQueue, SPageQueueSetup> CUnitActQueue::Page() { return kActQueuePages; }

// When page is null, setup is ignored and the sheet holds the queue page alone.
void CUnitActQueue::ShowQueueSheet(CWnd* parent, const char* className, int captionId, const char* page,
                                   std::shared_ptr<const SPropertyPageSetup> setup)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, className, captionId, parent);
    if (page)
        request.AddPage(page, std::move(setup));
    auto queue = std::make_shared<SPageQueueSetup>();
    // Page() here is the base's table even when the object is a derived kind whose own Page()
    // hides it.
    UnitRecord::ToPage(*this, Page(), *queue);
    request.AddPage("CPageQueue", std::move(queue));
    CActionSheet::Run(request, *this);
}
