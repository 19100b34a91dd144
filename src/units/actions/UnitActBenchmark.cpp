#include "units/actions/UnitActBenchmark.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/BenchmarkPageSetup.h"
#include "units/actions/OperandText.h"

#include <cstring>

namespace {
using U = CUnitActBenchmark;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kKindVersion),  R::U8(&U::m_formatA),         R::I32(&U::m_firstA),
    R::Binding(&U::m_bindFirstA), R::I32(&U::m_secondA),        R::Binding(&U::m_bindSecondA),
    R::U8(&U::m_countA),          R::I32(&U::m_stepA),          R::Binding(&U::m_bindStepA),
    R::U8(&U::m_formatB),         R::I32(&U::m_firstB),         R::Binding(&U::m_bindFirstB),
    R::I32(&U::m_secondB),        R::Binding(&U::m_bindSecondB), R::U8(&U::m_countB),
    R::I32(&U::m_stepB),          R::Binding(&U::m_bindStepB),  R::I32(&U::m_further1),
    R::Binding(&U::m_bindFurther1), R::I32(&U::m_further2),     R::Binding(&U::m_bindFurther2),
    R::I32(&U::m_further3),       R::Binding(&U::m_bindFurther3),
};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_formatA),
                                          D::I32(&U::m_firstA, &U::m_bindFirstA),
                                          D::I32(&U::m_secondA, &U::m_bindSecondA),
                                          D::U8(&U::m_countA),
                                          D::I32(&U::m_stepA, &U::m_bindStepA),
                                          D::U8(&U::m_formatB),
                                          D::I32(&U::m_firstB, &U::m_bindFirstB),
                                          D::I32(&U::m_secondB, &U::m_bindSecondB),
                                          D::U8(&U::m_countB),
                                          D::I32(&U::m_stepB, &U::m_bindStepB),
                                          D::U16(&U::m_further1, &U::m_bindFurther1),
                                          D::I32(&U::m_further2, &U::m_bindFurther2),
                                          D::I32(&U::m_further3, &U::m_bindFurther3)};
} // namespace

CUnitRecordLayout<CUnitActBenchmark> CUnitActBenchmark::Record() { return kRecord; }
SDownloadLayout<CUnitActBenchmark> CUnitActBenchmark::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {

using U = CUnitActBenchmark;
constexpr SUnitField<U> kFields[] = {
    {0, 57982, 10, &U::m_firstA, &U::m_bindFirstA, EFieldValue::Runtime, EFieldFold::Int},
    {1, 57983, 10, &U::m_secondA, &U::m_bindSecondA, EFieldValue::Runtime, EFieldFold::Int},
    {2, 57964, 10, &U::m_stepA, &U::m_bindStepA, EFieldValue::Runtime, EFieldFold::Int},
    {3, 57984, 10, &U::m_firstB, &U::m_bindFirstB, EFieldValue::Runtime, EFieldFold::Int},
    {4, 57985, 10, &U::m_secondB, &U::m_bindSecondB, EFieldValue::Runtime, EFieldFold::Int},
    {5, 57965, 10, &U::m_stepB, &U::m_bindStepB, EFieldValue::Runtime, EFieldFold::Int},
    {6, 77, 10, &U::m_further1, &U::m_bindFurther1, EFieldValue::Runtime, EFieldFold::Int},
    {7, 57967, 10, &U::m_further2, &U::m_bindFurther2, EFieldValue::Runtime, EFieldFold::Int},
    {8, 57966, 10, &U::m_further3, &U::m_bindFurther3, EFieldValue::Runtime, EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActBenchmark> CUnitActBenchmark::Fields() { return kFields; }

std::string CUnitActBenchmark::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActBenchmark::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_formatA));
    w.I32(m_firstA);
    WriteBinding(w, m_bindFirstA, ctx);
    w.I32(m_secondA);
    WriteBinding(w, m_bindSecondA, ctx);
    w.U8(uint8_t(m_countA));
    w.I32(m_stepA);
    WriteBinding(w, m_bindStepA, ctx);
    w.U8(uint8_t(m_formatB));
    w.I32(m_firstB);
    WriteBinding(w, m_bindFirstB, ctx);
    w.I32(m_secondB);
    WriteBinding(w, m_bindSecondB, ctx);
    w.U8(uint8_t(m_countB));
    w.I32(m_stepB);
    WriteBinding(w, m_bindStepB, ctx);
    w.I32(m_further1);
    WriteBinding(w, m_bindFurther1, ctx);
    w.I32(m_further2);
    WriteBinding(w, m_bindFurther2, ctx);
    w.I32(m_further3);
    WriteBinding(w, m_bindFurther3, ctx);
    return ctx.Ok();
}

bool CUnitActBenchmark::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_formatA = r.U8();
    m_firstA = r.I32();
    ReadBinding(r, m_bindFirstA, ctx);
    m_secondA = r.I32();
    ReadBinding(r, m_bindSecondA, ctx);
    m_countA = r.U8();
    m_stepA = r.I32();
    ReadBinding(r, m_bindStepA, ctx);
    m_formatB = r.U8();
    m_firstB = r.I32();
    ReadBinding(r, m_bindFirstB, ctx);
    m_secondB = r.I32();
    ReadBinding(r, m_bindSecondB, ctx);
    m_countB = r.U8();
    m_stepB = r.I32();
    ReadBinding(r, m_bindStepB, ctx);
    m_further1 = r.I32();
    ReadBinding(r, m_bindFurther1, ctx);
    m_further2 = r.I32();
    ReadBinding(r, m_bindFurther2, ctx);
    m_further3 = r.I32();
    ReadBinding(r, m_bindFurther3, ctx);
    return r.Ok();
}

int32_t CUnitActBenchmark::ComputeStep(int format, int32_t first, int32_t second, int count, int32_t step)
{
    if (count <= 0)
        return step;
    if (format == COperandText::kFloat) {
        float a, b;
        std::memcpy(&a, &first, sizeof a);
        std::memcpy(&b, &second, sizeof b);
        const float s = (a - b) / float(count);
        int32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        return bits;
    }
    if (format == COperandText::kDecimal)
        return int32_t((int64_t(first) - int64_t(second)) / count);
    const uint32_t a = uint32_t(first), b = uint32_t(second);
    if (a >= b)
        return int32_t((a - b) / uint32_t(count));
    return int32_t(0u - (b - a) / uint32_t(count));
}

bool CUnitActBenchmark::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActBenchmark", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageBenchmarkSetup>();
    page->a = {m_formatA, m_firstA, m_secondA, m_countA, m_stepA};
    page->b = {m_formatB, m_firstB, m_secondB, m_countB, m_stepB};
    page->further1 = m_further1;
    page->further2 = m_further2;
    page->further3 = m_further3;
    request.AddPage("CPageBenchmark", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
