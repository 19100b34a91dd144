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
    R::Version(U::kKindVersion),
    R::U8(&U::m_formatA),  R::I32(&U::m_firstA),   R::Binding(&U::m_bindFirstA),
    R::I32(&U::m_secondA), R::Binding(&U::m_bindSecondA),
    R::U8(&U::m_countA),   R::I32(&U::m_stepA),    R::Binding(&U::m_bindStepA),
    R::U8(&U::m_formatB),  R::I32(&U::m_firstB),   R::Binding(&U::m_bindFirstB),
    R::I32(&U::m_secondB), R::Binding(&U::m_bindSecondB),
    R::U8(&U::m_countB),   R::I32(&U::m_stepB),    R::Binding(&U::m_bindStepB),
    R::I32(&U::m_further1), R::Binding(&U::m_bindFurther1),
    R::I32(&U::m_further2), R::Binding(&U::m_bindFurther2),
    R::I32(&U::m_further3), R::Binding(&U::m_bindFurther3),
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
