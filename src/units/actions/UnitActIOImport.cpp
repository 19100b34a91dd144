/*
 * Extends the shared IO tables with a third bindable number for the data import action. That
 * number appears in the saved record, the bindable fields and the download, so a change to its
 * width or place has to be made in each table it concerns.
 */
#include "units/actions/UnitActIOImport.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {
using ActIOImportUnit = CUnitActIOImport;
using ActIOImportRecItem = RecordItem<ActIOImportUnit>;
// The version comes first; number 3 is saved in 32 bits, the same width in which it is sent.
constexpr SRecordItem<ActIOImportUnit> kActIOImportRecord[] = {
    ActIOImportRecItem::Version(ActIOImportUnit::kKindVersion), ActIOImportRecItem::I32(&ActIOImportUnit::m_number3),
    ActIOImportRecItem::Binding(&ActIOImportUnit::m_bindNumber3)};
} // namespace

CUnitRecordLayout<CUnitActIOImport> CUnitActIOImport::Record() { return kActIOImportRecord; }

namespace {

using ActIOImportUnit = CUnitActIOImport;
// Number 3 takes index 4, so the spare values joined below start at 5, one later than in the
// export action.
constexpr std::array<SUnitField<ActIOImportUnit>, 1> kNumber3 = {{
    {4, 58062, 10, &ActIOImportUnit::m_number3, &ActIOImportUnit::m_bindNumber3, EFieldValue::Int, EFieldFold::None},
}};
constexpr auto kActIOImportFields = JoinFields(
    JoinFields(IOCommonFields<ActIOImportUnit>(), kNumber3), IOSpareFields<ActIOImportUnit>(5, 10));

} // namespace

CUnitFieldTable<CUnitActIOImport> CUnitActIOImport::Fields() { return kActIOImportFields; }

namespace {
using ActIOImportDownItem = DownloadItem<ActIOImportUnit>;
// Number 2 belongs to mode 1 here, but to mode 2 in the export action.
bool SendsNumber2(const ActIOImportUnit& u) { return uint8_t(u.m_mode) == 1; }
// Number 2 is 16 bits wide here, against 8 in the export action. Number 3 has no condition and
// ends the record in every mode.
constexpr std::array<SDownloadItem<ActIOImportUnit>, 2> kActIOImportOwn = {{
    ActIOImportDownItem::U16(&ActIOImportUnit::m_number2, &ActIOImportUnit::m_bindNumber2).When(SendsNumber2),
    ActIOImportDownItem::I32(&ActIOImportUnit::m_number3, &ActIOImportUnit::m_bindNumber3),
}};
constexpr auto kActIOImportDownload = JoinItems(IOCommonDownload<ActIOImportUnit>(), kActIOImportOwn);
} // namespace

SDownloadLayout<CUnitActIOImport> CUnitActIOImport::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Bound, kActIOImportDownload};
}

std::string CUnitActIOImport::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }
