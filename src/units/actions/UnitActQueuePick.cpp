#include "units/actions/UnitActQueuePick.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using U = CUnitActQueuePick;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion),  R::U8(&U::m_mode),
                                      R::U16(&U::m_wordA),          R::U8(&U::m_byteB),
                                      R::U16(&U::m_wordC),          R::U16(&U::m_modeValue).Since(2),
                                      R::Binding(&U::m_bindWordA),  R::Binding(&U::m_bindByteB),
                                      R::U8(&U::m_byteD).Since(3),  R::Binding(&U::m_bindByteD).Since(3),
                                      R::I32(&U::m_longE).Since(4), R::Binding(&U::m_bindLongE).Since(4),
                                      R::U8(&U::m_byteF).Since(4),  R::U8(&U::m_noCompanion).Since(4)};
} // namespace

CUnitRecordLayout<CUnitActQueuePick> CUnitActQueuePick::Record() { return kRecord; }

namespace {
using D = DownloadItem<U>;
int32_t ModeCode(const U& u) { return u.m_mode + 1; }
bool SendsModeValue(const U& u) { return u.m_mode == U::kValueMode; }
int32_t One(const U&) { return 1; }
constexpr SDownloadItem<U> kDownload[] = {
    D::I32(&U::m_operand),
    D::U16(&U::m_wordA),
    D::U16(&U::m_wordC),
    D::Computed(ERecordForm::U8, ModeCode),
    D::U16(&U::m_modeValue).When(SendsModeValue),
    D::U8(&U::m_byteB, &U::m_bindByteB),
    D::U8(&U::m_param1),
    D::I32(&U::m_param2),
    D::I32(&U::m_param3, &U::m_bindParam3),
    D::I32(&U::m_param4, &U::m_bindParam4),
    D::Computed(ERecordForm::U8, One, &U::m_bindByteD),
    D::I32(&U::m_longE, &U::m_bindLongE),
    D::U8(&U::m_byteF),
    D::U8(&U::m_noCompanion),
};
} // namespace

SDownloadLayout<CUnitActQueuePick> CUnitActQueuePick::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

namespace {

using U = CUnitActQueuePick;

// The int rule, the value kept at the width of its field.
template <int32_t Mask> void FoldNarrow(U& u, const SUnitField<U>& row)
{
    auto* field = static_cast<int32_t*>(row.value.Address(u));
    CUnit::FoldIntBinding(row.binding.Of(u), *field);
    *field &= Mask;
}

constexpr std::array<SUnitField<U>, 5> kOwn = {{
    {5, 86, 10, &U::m_wordA, &U::m_bindWordA, EFieldValue::U16, EFieldFold::Custom, nullptr, nullptr, nullptr,
     FoldNarrow<0xFFFF>},
    {6, 87, 10, &U::m_wordC, &U::m_bindWordC, EFieldValue::Runtime, EFieldFold::Custom, nullptr, nullptr, nullptr,
     FoldNarrow<0xFFFF>},
    {7, 88, 10, &U::m_byteB, &U::m_bindByteB, EFieldValue::Runtime, EFieldFold::None},
    {8, 89, 9, &U::m_byteD, &U::m_bindByteD, EFieldValue::U8, EFieldFold::Custom, nullptr, nullptr, nullptr,
     FoldNarrow<0xFF>},
    {9, 92, 10, &U::m_longE, &U::m_bindLongE, EFieldValue::Int, EFieldFold::Int},
}};
constexpr auto kFields = JoinFields(U::QueueFields<U>(), kOwn);

} // namespace

CUnitFieldTable<CUnitActQueuePick> CUnitActQueuePick::Fields() { return kFields; }

std::string CUnitActQueuePick::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using PU = CUnitActQueuePick;
using PS = SPagePickSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_wordA, &PS::wordA},
    {&PU::m_mode, &PS::mode},
    {&PU::m_modeValue, &PS::modeValue},
};
} // namespace

CUnitPageExchange<CUnitActQueuePick, SPagePickSetup> CUnitActQueuePick::Page() { return kPage; }

bool CUnitActQueuePick::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActQueuePick", kCaptionId, parent);
    auto page = std::make_shared<SPagePickSetup>();
    UnitRecord::ToPage(*this, CUnitActQueue::Page(), page->queue);
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPagePick", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
