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
constexpr std::array<SDownloadItem<U>, 2> kOwn = {{
    D::U16(&U::m_number2, &U::m_bindNumber2).When(SendsNumber2),
    D::I32(&U::m_number3, &U::m_bindNumber3),
}};
constexpr auto kDownload = JoinItems(IOCommonDownload<U>(), kOwn);
} // namespace

SDownloadLayout<CUnitActIOImport> CUnitActIOImport::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

std::string CUnitActIOImport::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }
