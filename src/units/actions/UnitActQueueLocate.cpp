#include "units/actions/UnitActQueueLocate.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using U = CUnitActQueueLocate;
constexpr EFieldValue R = EFieldValue::Runtime;
constexpr EFieldFold F = EFieldFold::Int;
constexpr std::array<SUnitField<U>, 9> kOwn = {{
    {5, 77, 10, &U::m_value2, &U::m_bindValue2, R, F},
    {6, 78, 10, &U::m_value6, &U::m_bindValue6, R, F},
    {7, 79, 10, &U::m_value7, &U::m_bindValue7, R, F},
    {8, 80, 10, &U::m_value1, &U::m_bindValue1, EFieldValue::Int, F},
    {9, 81, 10, &U::m_value3, &U::m_bindValue3, R, F},
    {10, 82, 10, &U::m_value4, &U::m_bindValue4, R, F},
    {11, 83, 9, &U::m_value8, &U::m_bindValue8, R, F},
    {12, 84, 9, &U::m_value9, &U::m_bindValue9, R, F},
    {13, 379, 10, &U::m_value5, &U::m_bindValue5, R, F},
}};
constexpr auto kFields = JoinFields(U::QueueFields<U>(), kOwn);
} // namespace

CUnitFieldTable<CUnitActQueueLocate> CUnitActQueueLocate::Fields() { return kFields; }

std::string CUnitActQueueLocate::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActQueueLocate::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitActQueue::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    for (int32_t v : {m_value2, m_value6, m_value7, m_value1, m_value3, m_value4})
        w.I32(v);
    for (const CUnitBinding* b : {&m_bindValue2, &m_bindValue6, &m_bindValue7, &m_bindValue1, &m_bindValue3, &m_bindValue4})
        WriteBinding(w, *b, ctx);
    w.I32(m_value5);
    WriteBinding(w, m_bindValue5, ctx);
    return ctx.Ok();
}

bool CUnitActQueueLocate::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitActQueue::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    for (int32_t* v : {&m_value2, &m_value6, &m_value7, &m_value1, &m_value3, &m_value4})
        *v = r.I32();
    for (CUnitBinding* b : {&m_bindValue2, &m_bindValue6, &m_bindValue7, &m_bindValue1, &m_bindValue3, &m_bindValue4})
        ReadBinding(r, *b, ctx);
    if (version != 0) {
        m_value5 = r.I32();
        ReadBinding(r, m_bindValue5, ctx);
    }
    return r.Ok();
}

void CUnitActQueueLocate::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteQueueParams(w, ctx, false);
    w.I32(m_value1);
}

bool CUnitActQueueLocate::ShowPropertyDialog(CWnd* parent)
{
    auto page = std::make_shared<SPageLocateSetup>();
    page->value1 = m_value1;
    page->value2 = m_value2;
    ShowQueueSheet(parent, "CUnitActQueueLocate", kCaptionId, "CPageLocate", std::move(page));
    return true;
}
