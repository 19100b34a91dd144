/*
 * Supplies the tables from which the data export action is saved, bound and sent to the panel. The
 * record and field tables are fixed, while the download tests the mode and the extra flag of each
 * unit to choose the entries that go out. Entries are written in table order, so moving one
 * changes the byte format.
 */
#include "units/actions/UnitActIOExport.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/TypedText.h"

#include <algorithm>

namespace {
using ActIOExportUnit = CUnitActIOExport;
using ActIOExportRecItem = RecordItem<ActIOExportUnit>;
constexpr SRecordItem<ActIOExportUnit> kActIOExportRecord[] = {
    ActIOExportRecItem::Version(ActIOExportUnit::kKindVersion), ActIOExportRecItem::U8(&ActIOExportUnit::m_tail1),
    ActIOExportRecItem::U8(&ActIOExportUnit::m_tail2)};
} // namespace

CUnitRecordLayout<CUnitActIOExport> CUnitActIOExport::Record() { return kActIOExportRecord; }

namespace {

using ActIOExportUnit = CUnitActIOExport;
// The spare values start at index 4, after the operand, the bound byte and numbers 1 and 2.
constexpr auto kActIOExportFields = JoinFields(
    IOCommonFields<ActIOExportUnit>(), IOSpareFields<ActIOExportUnit>(4, 10));

// A language text as the panel takes it: its length with the zero in one
// byte, the text and its zero.
void WriteLanguageText(CByteWriter& w, const std::string& text)
{
    // With the zero counted, 254 + 1 = 255 still fits the length byte; a text of 255 bytes would
    // wrap it to 0.
    const size_t n = CTypedText::FitBytes(text, 254); // ends between two characters
    // A 5-byte text is sent as 6, its 5 bytes and the zero.
    w.U8(uint8_t(n + 1));
    w.Bytes(text.data(), n);
    w.U8(0);
}

} // namespace

CUnitFieldTable<CUnitActIOExport> CUnitActIOExport::Fields() { return kActIOExportFields; }

namespace {
using ActIOExportDownItem = DownloadItem<ActIOExportUnit>;
// This and SendsNumber2 cannot both hold, so tail byte 1 goes out at most once; mode 1 meets
// neither and leaves it out.
bool TailOnly(const ActIOExportUnit& u) { return uint8_t(u.m_mode) == 0 || uint8_t(u.m_mode) == 3; }
bool SendsNumber2(const ActIOExportUnit& u) { return uint8_t(u.m_mode) == 2; }
bool HasExtras(const ActIOExportUnit& u) { return uint8_t(u.m_extraFlag) != 0; }
void ExtraTexts(ActIOExportUnit&, CByteWriter& w, CUnitDownloadContext&)
{
    // The texts are looked up at download time and not kept in the unit.
    WriteLanguageText(w, UnitServices().LoadString(ActIOExportUnit::kExtraText1Id));
    WriteLanguageText(w, UnitServices().LoadString(ActIOExportUnit::kExtraText2Id));
}
// Tail byte 1 is listed twice because its place depends on the mode. With the extra flag clear,
// mode 2 sends number 2, tail byte 1 and tail byte 2, mode 0 sends both tail bytes, and mode 1
// sends tail byte 2 alone.
constexpr std::array<SDownloadItem<ActIOExportUnit>, 5> kActIOExportOwn = {{
    ActIOExportDownItem::U8(&ActIOExportUnit::m_tail1).When(TailOnly),
    ActIOExportDownItem::U8(&ActIOExportUnit::m_number2, &ActIOExportUnit::m_bindNumber2).When(SendsNumber2),
    ActIOExportDownItem::U8(&ActIOExportUnit::m_tail1).When(SendsNumber2),
    ActIOExportDownItem::Hook(ExtraTexts).When(HasExtras),
    ActIOExportDownItem::U8(&ActIOExportUnit::m_tail2),
}};
constexpr auto kActIOExportDownload = JoinItems(IOCommonDownload<ActIOExportUnit>(), kActIOExportOwn);
} // namespace

SDownloadLayout<CUnitActIOExport> CUnitActIOExport::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Bound, kActIOExportDownload};
}

std::string CUnitActIOExport::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }
