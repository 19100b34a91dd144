#include "units/actions/UnitActQueueSearch.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using U = CUnitActQueueSearch;
constexpr std::array<SUnitField<U>, 3> kOwn = {{
    {5, 92, 10, &U::m_value1, &U::m_bindValue1, EFieldValue::Runtime, EFieldFold::None},
    {6, 93, 10, &U::m_value2, &U::m_bindValue2, EFieldValue::Runtime, EFieldFold::None},
    {7, 94, 10, &U::m_value3, &U::m_bindValue3, EFieldValue::Runtime, EFieldFold::None},
}};
constexpr auto kFields = JoinFields(U::QueueFields<U>(), kOwn);
} // namespace

CUnitFieldTable<CUnitActQueueSearch> CUnitActQueueSearch::Fields() { return kFields; }

std::string CUnitActQueueSearch::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActQueueSearch::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitActQueue::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.I32(m_value1);
    w.I32(m_value2);
    w.I32(m_value3);
    w.U8(uint8_t(m_mode));
    for (const CUnitBinding* b : {&m_bindValue1, &m_bindValue2, &m_bindValue3})
        WriteBinding(w, *b, ctx);
    return ctx.Ok();
}

bool CUnitActQueueSearch::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitActQueue::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_value1 = r.I32();
    m_value2 = r.I32();
    m_value3 = r.I32();
    m_mode = r.U8();
    for (CUnitBinding* b : {&m_bindValue1, &m_bindValue2, &m_bindValue3})
        ReadBinding(r, *b, ctx);
    return r.Ok();
}

void CUnitActQueueSearch::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindParam3, &m_bindParam4, &m_bindValue3});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteQueueParams(w, ctx, true);
    w.I32(m_value1);
    w.I32(m_value2);
    w.U8(uint8_t(m_mode));
    w.U8(uint8_t(m_value3));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindValue3);
}

bool CUnitActQueueSearch::ShowPropertyDialog(CWnd* parent)
{
    auto page = std::make_shared<SPageSearchSetup>();
    page->mode = m_mode;
    ShowQueueSheet(parent, "CUnitActQueueSearch", kCaptionId, "CPageSearch", std::move(page));
    return true;
}
