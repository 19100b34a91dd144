/*
 * Carries two groups of numbers and three further ones from the project to the panel, and works
 * out the step of a group. Separate tables give the stored form, the sent form and the nine
 * bindable properties; a new number needs an entry in each of them. ComputeStep depends on its
 * arguments alone and returns the step, so storing it in m_stepA or m_stepB is up to the caller.
 * The property sheet starts from copies of the members.
 */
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
using ActBenchmarkUnit = CUnitActBenchmark;
using ActBenchmarkRecItem = RecordItem<ActBenchmarkUnit>;
// Formats and counts are stored in one byte each, so a count of 300 would come back as 44. Each
// binding follows its number directly, and the loader depends on that order.
constexpr SRecordItem<ActBenchmarkUnit> kActBenchmarkRecord[] = {
    ActBenchmarkRecItem::Version(ActBenchmarkUnit::kKindVersion),
    ActBenchmarkRecItem::U8(&ActBenchmarkUnit::m_formatA), ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_firstA),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindFirstA),
    ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_secondA),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindSecondA),
    ActBenchmarkRecItem::U8(&ActBenchmarkUnit::m_countA), ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_stepA),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindStepA),
    ActBenchmarkRecItem::U8(&ActBenchmarkUnit::m_formatB), ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_firstB),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindFirstB),
    ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_secondB),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindSecondB),
    ActBenchmarkRecItem::U8(&ActBenchmarkUnit::m_countB), ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_stepB),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindStepB),
    ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_further1),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindFurther1),
    ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_further2),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindFurther2),
    ActBenchmarkRecItem::I32(&ActBenchmarkUnit::m_further3),
    ActBenchmarkRecItem::Binding(&ActBenchmarkUnit::m_bindFurther3),
};
using ActBenchmarkDownItem = DownloadItem<ActBenchmarkUnit>;
// The steps are sent as stored, not worked out again from first, second and count. m_further1
// shrinks to 16 bits here although the project record keeps 32, so a value above 65535 does not
// reach the panel whole.
constexpr SDownloadItem<ActBenchmarkUnit> kActBenchmarkDownload[] = {
    ActBenchmarkDownItem::U8(&ActBenchmarkUnit::m_formatA),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_firstA, &ActBenchmarkUnit::m_bindFirstA),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_secondA, &ActBenchmarkUnit::m_bindSecondA),
    ActBenchmarkDownItem::U8(&ActBenchmarkUnit::m_countA),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_stepA, &ActBenchmarkUnit::m_bindStepA),
    ActBenchmarkDownItem::U8(&ActBenchmarkUnit::m_formatB),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_firstB, &ActBenchmarkUnit::m_bindFirstB),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_secondB, &ActBenchmarkUnit::m_bindSecondB),
    ActBenchmarkDownItem::U8(&ActBenchmarkUnit::m_countB),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_stepB, &ActBenchmarkUnit::m_bindStepB),
    ActBenchmarkDownItem::U16(&ActBenchmarkUnit::m_further1, &ActBenchmarkUnit::m_bindFurther1),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_further2, &ActBenchmarkUnit::m_bindFurther2),
    ActBenchmarkDownItem::I32(&ActBenchmarkUnit::m_further3, &ActBenchmarkUnit::m_bindFurther3)};
} // namespace

CUnitRecordLayout<CUnitActBenchmark> CUnitActBenchmark::Record() { return kActBenchmarkRecord; }
SDownloadLayout<CUnitActBenchmark> CUnitActBenchmark::Download()
{
    return {ActBenchmarkUnit::kDownloadTypeCode, EDownDynamic::Bound, kActBenchmarkDownload};
}

namespace {

using ActBenchmarkUnit = CUnitActBenchmark;
// Indexes 0 to 8 follow the order in which the numbers are stored and sent. The formats and counts
// are absent because they have no bindings.
constexpr SUnitField<ActBenchmarkUnit> kActBenchmarkFields[] = {
    {0, 57982, 10, &ActBenchmarkUnit::m_firstA, &ActBenchmarkUnit::m_bindFirstA, EFieldValue::Runtime, EFieldFold::Int},
    {1, 57983, 10, &ActBenchmarkUnit::m_secondA, &ActBenchmarkUnit::m_bindSecondA, EFieldValue::Runtime,
        EFieldFold::Int},
    {2, 57964, 10, &ActBenchmarkUnit::m_stepA, &ActBenchmarkUnit::m_bindStepA, EFieldValue::Runtime, EFieldFold::Int},
    {3, 57984, 10, &ActBenchmarkUnit::m_firstB, &ActBenchmarkUnit::m_bindFirstB, EFieldValue::Runtime, EFieldFold::Int},
    {4, 57985, 10, &ActBenchmarkUnit::m_secondB, &ActBenchmarkUnit::m_bindSecondB, EFieldValue::Runtime,
        EFieldFold::Int},
    {5, 57965, 10, &ActBenchmarkUnit::m_stepB, &ActBenchmarkUnit::m_bindStepB, EFieldValue::Runtime, EFieldFold::Int},
    {6, 77, 10, &ActBenchmarkUnit::m_further1, &ActBenchmarkUnit::m_bindFurther1, EFieldValue::Runtime,
        EFieldFold::Int},
    {7, 57967, 10, &ActBenchmarkUnit::m_further2, &ActBenchmarkUnit::m_bindFurther2, EFieldValue::Runtime,
        EFieldFold::Int},
    {8, 57966, 10, &ActBenchmarkUnit::m_further3, &ActBenchmarkUnit::m_bindFurther3, EFieldValue::Runtime,
        EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActBenchmark> CUnitActBenchmark::Fields() { return kActBenchmarkFields; }

std::string CUnitActBenchmark::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// Chooses the arithmetic by format, because the same 32 bits mean different numbers: a first value
// of 0xFFFFFFFF with second 0 and count 5 gives 858993459 when read unsigned, but 0 when read as
// the signed -1.
int32_t CUnitActBenchmark::ComputeStep(int format, int32_t first, int32_t second, int count, int32_t step)
{
    // Also keeps the divisions below from dividing by zero.
    if (count <= 0)
        return step;
    // The arguments hold float bits, so they are copied bytewise instead of converted, and the
    // result goes back the same way: 1.0 and 0.0 with count 4 give the bits of 0.25.
    if (format == COperandText::kFloat) {
        float a, b;
        std::memcpy(&a, &first, sizeof a);
        std::memcpy(&b, &second, sizeof b);
        const float s = (a - b) / float(count);
        int32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        return bits;
    }
    // Widened to 64 bits because the difference may not fit in 32: 2000000000 minus -2000000000 is
    // 4000000000, and with count 2 the step 2000000000 fits again. Division truncates toward zero,
    // so 0 and 7 with count 2 give -3.
    if (format == COperandText::kDecimal)
        return int32_t((int64_t(first) - int64_t(second)) / count);
    const uint32_t a = uint32_t(first), b = uint32_t(second);
    if (a >= b)
        return int32_t((a - b) / uint32_t(count));
    // Divides the positive distance first and negates afterwards. For 0 and 7 with count 2 that is
    // 7 / 2 = 3, then -3; dividing the wrapped difference 4294967289 instead would give
    // 2147483644.
    return int32_t(0u - (b - a) / uint32_t(count));
}

bool CUnitActBenchmark::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActBenchmark", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageBenchmarkSetup>();
    // Filled by position: format, first, second, count, step. Reordering the members of the page's
    // group would mix up the numbers without a compile error.
    page->a = {m_formatA, m_firstA, m_secondA, m_countA, m_stepA};
    page->b = {m_formatB, m_firstB, m_secondB, m_countB, m_stepB};
    page->further1 = m_further1;
    page->further2 = m_further2;
    page->further3 = m_further3;
    request.AddPage("CPageBenchmark", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
