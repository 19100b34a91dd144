/*
 * Describes the pick action, whose download record mixes its own fields with the queue parameters
 * in an order of its own. It therefore lists the base's members in its table instead of calling
 * WriteQueueParams. Its properties extend the base's rows, with a custom fold that keeps narrow
 * fields within their width. The dialog is a single page that carries the queue settings inside
 * it, so both page tables are copied into one setup object.
 */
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
using ActQueuePickUnit = CUnitActQueuePick;
using ActQueuePickRecItem = RecordItem<ActQueuePickUnit>;
// Since marks let older records load: a version 3 record ends after byte D's binding, so long E,
// byte F and the companion flag keep the values they had. The mode value sits in the middle of the
// record, so its mark also keeps the fields after it aligned when a version 1 record is read.
constexpr SRecordItem<ActQueuePickUnit> kActQueuePickRecord[] = {
    ActQueuePickRecItem::Version(ActQueuePickUnit::kKindVersion), ActQueuePickRecItem::U8(&ActQueuePickUnit::m_mode),
    ActQueuePickRecItem::U16(&ActQueuePickUnit::m_wordA), ActQueuePickRecItem::U8(&ActQueuePickUnit::m_byteB),
    ActQueuePickRecItem::U16(&ActQueuePickUnit::m_wordC),
    ActQueuePickRecItem::U16(&ActQueuePickUnit::m_modeValue).Since(2),
    ActQueuePickRecItem::Binding(&ActQueuePickUnit::m_bindWordA),
    ActQueuePickRecItem::Binding(&ActQueuePickUnit::m_bindByteB),
    ActQueuePickRecItem::U8(&ActQueuePickUnit::m_byteD).Since(3),
    ActQueuePickRecItem::Binding(&ActQueuePickUnit::m_bindByteD).Since(3),
    ActQueuePickRecItem::I32(&ActQueuePickUnit::m_longE).Since(4),
    ActQueuePickRecItem::Binding(&ActQueuePickUnit::m_bindLongE).Since(4),
    ActQueuePickRecItem::U8(&ActQueuePickUnit::m_byteF).Since(4),
    ActQueuePickRecItem::U8(&ActQueuePickUnit::m_noCompanion).Since(4)};
} // namespace

CUnitRecordLayout<CUnitActQueuePick> CUnitActQueuePick::Record() { return kActQueuePickRecord; }

namespace {
using ActQueuePickDownItem = DownloadItem<ActQueuePickUnit>;
// The panel's mode codes start at 1 while the stored mode starts at 0, so mode 4 is sent as 5.
int32_t ModeCode(const ActQueuePickUnit& u) { return u.m_mode + 1; }
// This tests the stored mode, not the code sent: the mode value follows when m_mode is 4, which
// the panel sees as code 5.
bool SendsModeValue(const ActQueuePickUnit& u) { return u.m_mode == ActQueuePickUnit::kValueMode; }
// Sent in the place of byte D's value, so a byte D of 7 still goes out as 1; what varies is the
// binding after it.
int32_t One(const ActQueuePickUnit&) { return 1; }
// The fixed part is 30 bytes, or 32 in the value mode, with the bindings extra. Because the mode
// value is optional, the mode code has to come before it so that the reader knows whether two more
// bytes follow.
constexpr SDownloadItem<ActQueuePickUnit> kActQueuePickDownload[] = {
    ActQueuePickDownItem::I32(&ActQueuePickUnit::m_operand),
    ActQueuePickDownItem::U16(&ActQueuePickUnit::m_wordA),
    ActQueuePickDownItem::U16(&ActQueuePickUnit::m_wordC),
    ActQueuePickDownItem::Computed(ERecordForm::U8, ModeCode),
    ActQueuePickDownItem::U16(&ActQueuePickUnit::m_modeValue).When(SendsModeValue),
    ActQueuePickDownItem::U8(&ActQueuePickUnit::m_byteB, &ActQueuePickUnit::m_bindByteB),
    ActQueuePickDownItem::U8(&ActQueuePickUnit::m_param1),
    ActQueuePickDownItem::I32(&ActQueuePickUnit::m_param2),
    ActQueuePickDownItem::I32(&ActQueuePickUnit::m_param3, &ActQueuePickUnit::m_bindParam3),
    ActQueuePickDownItem::I32(&ActQueuePickUnit::m_param4, &ActQueuePickUnit::m_bindParam4),
    ActQueuePickDownItem::Computed(ERecordForm::U8, One, &ActQueuePickUnit::m_bindByteD),
    ActQueuePickDownItem::I32(&ActQueuePickUnit::m_longE, &ActQueuePickUnit::m_bindLongE),
    ActQueuePickDownItem::U8(&ActQueuePickUnit::m_byteF),
    ActQueuePickDownItem::U8(&ActQueuePickUnit::m_noCompanion),
};
} // namespace

SDownloadLayout<CUnitActQueuePick> CUnitActQueuePick::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Always, kActQueuePickDownload};
}

namespace {

using ActQueuePickUnit = CUnitActQueuePick;

// The int rule, the value kept at the width of its field.
template <int32_t Mask> void FoldNarrow(ActQueuePickUnit& u, const SUnitField<ActQueuePickUnit>& row)
{
    // The row gives an untyped address, so this cast holds only for rows whose value member is an
    // int32_t, as the three rows that use it are.
    auto* field = static_cast<int32_t*>(row.value.Address(u));
    // The mask below runs whether or not the binding folded. With 0xFFFF, 70000 becomes 4464 and
    // -1 becomes 65535; with 0xFF, 300 becomes 44.
    CUnit::FoldIntBinding(row.binding.Of(u), *field);
    *field &= Mask;
}

// The fold function is the last column, so the custom rows need the three null entries to reach
// it. Byte B has no fold, so its binding stays in place for the download.
constexpr std::array<SUnitField<ActQueuePickUnit>, 5> kActQueuePickOwn = {{
    {5, 86, 10, &ActQueuePickUnit::m_wordA, &ActQueuePickUnit::m_bindWordA, EFieldValue::U16, EFieldFold::Custom,
        nullptr, nullptr, nullptr,
     FoldNarrow<0xFFFF>},
    {6, 87, 10, &ActQueuePickUnit::m_wordC, &ActQueuePickUnit::m_bindWordC, EFieldValue::Runtime, EFieldFold::Custom,
        nullptr, nullptr, nullptr,
     FoldNarrow<0xFFFF>},
    {7, 88, 10, &ActQueuePickUnit::m_byteB, &ActQueuePickUnit::m_bindByteB, EFieldValue::Runtime, EFieldFold::None},
    {8, 89, 9, &ActQueuePickUnit::m_byteD, &ActQueuePickUnit::m_bindByteD, EFieldValue::U8, EFieldFold::Custom, nullptr,
        nullptr, nullptr,
     FoldNarrow<0xFF>},
    {9, 92, 10, &ActQueuePickUnit::m_longE, &ActQueuePickUnit::m_bindLongE, EFieldValue::Int, EFieldFold::Int},
}};
// The joined table has ten rows, properties 0 to 9.
constexpr auto kActQueuePickFields = JoinFields(ActQueuePickUnit::QueueFields<ActQueuePickUnit>(), kActQueuePickOwn);

} // namespace

CUnitFieldTable<CUnitActQueuePick> CUnitActQueuePick::Fields() { return kActQueuePickFields; }

std::string CUnitActQueuePick::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using ActQueuePickUnit = CUnitActQueuePick;
constexpr SPagePair<ActQueuePickUnit, SPagePickSetup> kActQueuePickPages[] = {
    {&ActQueuePickUnit::m_wordA, &SPagePickSetup::wordA},
    {&ActQueuePickUnit::m_mode, &SPagePickSetup::mode},
    {&ActQueuePickUnit::m_modeValue, &SPagePickSetup::modeValue},
};
} // namespace

CUnitPageExchange<CUnitActQueuePick, SPagePickSetup> CUnitActQueuePick::Page() { return kActQueuePickPages; }

bool CUnitActQueuePick::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActQueuePick", kCaptionId, parent);
    auto page = std::make_shared<SPagePickSetup>();
    // The base's Page() must be named in full, because this class's own Page() hides it. Without
    // this copy the queue part of the page would not show the unit's settings.
    UnitRecord::ToPage(*this, CUnitActQueue::Page(), page->queue);
    UnitRecord::ToPage(*this, Page(), *page);
    // The move leaves `page` empty, so both copies above have to be done first.
    request.AddPage("CPagePick", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
