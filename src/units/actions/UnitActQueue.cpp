#include "units/actions/UnitActQueue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using U = CUnitActQueue;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kQueueVersion), R::I32(&U::m_param2),         R::I32(&U::m_param1),
    R::I32(&U::m_param3),         R::I32(&U::m_param4),         R::Binding(&U::m_bindParam2),
    R::Binding(&U::m_bindParam1), R::Binding(&U::m_bindParam3), R::Binding(&U::m_bindParam4)};
} // namespace

CUnitRecordLayout<CUnitActQueue> CUnitActQueue::Record() { return kRecord; }

namespace {
constexpr auto kFields = CUnitActQueue::QueueFields<CUnitActQueue>();
} // namespace

CUnitFieldTable<CUnitActQueue> CUnitActQueue::Fields() { return kFields; }

void CUnitActQueue::WriteQueueParams(CByteWriter& w, CUnitDownloadContext& ctx, bool fullParam1) const
{
    w.I32(m_operand);
    if (fullParam1)
        w.I32(m_param1);
    else
        w.U8(uint8_t(m_param1));
    w.I32(m_param2);
    w.I32(m_param3);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindParam3);
    w.I32(m_param4);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindParam4);
}

namespace {
using PU = CUnitActQueue;
using PS = SPageQueueSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operand, &PS::operand}, {&PU::m_param1, &PS::param1}, {&PU::m_param2, &PS::param2},
    {&PU::m_param3, &PS::param3},   {&PU::m_param4, &PS::param4},
};
} // namespace

CUnitPageExchange<CUnitActQueue, SPageQueueSetup> CUnitActQueue::Page() { return kPage; }

void CUnitActQueue::ShowQueueSheet(CWnd* parent, const char* className, int captionId, const char* page,
                                   std::shared_ptr<const SPropertyPageSetup> setup)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, className, captionId, parent);
    if (page)
        request.AddPage(page, std::move(setup));
    auto queue = std::make_shared<SPageQueueSetup>();
    UnitRecord::ToPage(*this, Page(), *queue);
    request.AddPage("CPageQueue", std::move(queue));
    CActionSheet::Run(request, *this);
}
