#include "units/actions/UnitActIOImport.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {
using U = CUnitActIOImport;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::I32(&U::m_number3),
                                      R::Binding(&U::m_bindNumber3)};
} // namespace

CUnitRecordLayout<CUnitActIOImport> CUnitActIOImport::Record() { return kRecord; }

namespace {

using U = CUnitActIOImport;
constexpr std::array<SUnitField<U>, 1> kNumber3 = {{
    {4, 58062, 10, &U::m_number3, &U::m_bindNumber3, EFieldValue::Int, EFieldFold::None},
}};
constexpr auto kFields = JoinFields(JoinFields(IOCommonFields<U>(), kNumber3), IOSpareFields<U>(5, 10));

} // namespace

CUnitFieldTable<CUnitActIOImport> CUnitActIOImport::Fields() { return kFields; }

namespace {
using D = DownloadItem<U>;
bool SendsNumber2(const U& u) { return uint8_t(u.m_mode) == 1; }
constexpr auto kDownload = JoinItems(IOCommonDownload<U>(), std::array<SDownloadItem<U>, 2>{{
                                                                D::U16(&U::m_number2, &U::m_bindNumber2).When(SendsNumber2),
                                                                D::I32(&U::m_number3, &U::m_bindNumber3),
                                                            }});
} // namespace

SDownloadLayout<CUnitActIOImport> CUnitActIOImport::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

std::string CUnitActIOImport::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActIOImport::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    const uint8_t mode = uint8_t(m_mode);
    m_dynamic = CUnitDownloadContext::DynamicFlag(
        {&m_bindNumber1, &m_bindBoundByte, mode == 1 ? &m_bindNumber2 : nullptr, &m_bindOperand, &m_bindNumber3});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteCommonDownload(w, ctx);
    if (mode == 1) {
        w.U16(uint16_t(m_number2));
        if (m_dynamic == 255)
            ctx.Binding(w, m_bindNumber2);
    }
    w.I32(m_number3);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindNumber3);
}
