#include "units/actions/UnitActQueue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/QueuePageSetups.h"

namespace {
constexpr auto kFields = CUnitActQueue::QueueFields<CUnitActQueue>();
} // namespace

CUnitFieldTable<CUnitActQueue> CUnitActQueue::Fields() { return kFields; }

bool CUnitActQueue::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kQueueVersion);
    w.I32(m_param2);
    w.I32(m_param1);
    w.I32(m_param3);
    w.I32(m_param4);
    for (const CUnitBinding* b : {&m_bindParam2, &m_bindParam1, &m_bindParam3, &m_bindParam4})
        WriteBinding(w, *b, ctx);
    return ctx.Ok();
}

bool CUnitActQueue::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // any version reads the same
    m_param2 = r.I32();
    m_param1 = r.I32();
    m_param3 = r.I32();
    m_param4 = r.I32();
    for (CUnitBinding* b : {&m_bindParam2, &m_bindParam1, &m_bindParam3, &m_bindParam4})
        ReadBinding(r, *b, ctx);
    return r.Ok();
}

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

void CUnitActQueue::ShowQueueSheet(CWnd* parent, const char* className, int captionId, const char* page,
                                   std::shared_ptr<const SPropertyPageSetup> setup)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, className, captionId, parent);
    if (page)
        request.AddPage(page, std::move(setup));
    auto queue = std::make_shared<SPageQueueSetup>();
    queue->operand = m_operand;
    queue->param1 = m_param1;
    queue->param2 = m_param2;
    queue->param3 = m_param3;
    queue->param4 = m_param4;
    request.AddPage("CPageQueue", std::move(queue));
    CActionSheet::Run(request, *this);
}
