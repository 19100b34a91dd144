#include "units/actions/UnitActIOExport.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/TypedText.h"

#include <algorithm>

namespace {
using U = CUnitActIOExport;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_tail1), R::U8(&U::m_tail2)};
} // namespace

CUnitRecordLayout<CUnitActIOExport> CUnitActIOExport::Record() { return kRecord; }

namespace {

using U = CUnitActIOExport;
constexpr auto kFields = JoinFields(IOCommonFields<U>(), IOSpareFields<U>(4, 10));

// A language text as the panel takes it: its length with the zero in one
// byte, the text and its zero.
void WriteLanguageText(CByteWriter& w, const std::string& text)
{
    const size_t n = CTypedText::FitBytes(text, 254); // ends between two characters
    w.U8(uint8_t(n + 1));
    w.Bytes(text.data(), n);
    w.U8(0);
}

} // namespace

CUnitFieldTable<CUnitActIOExport> CUnitActIOExport::Fields() { return kFields; }

namespace {
using D = DownloadItem<U>;
bool TailOnly(const U& u) { return uint8_t(u.m_mode) == 0 || uint8_t(u.m_mode) == 3; }
bool SendsNumber2(const U& u) { return uint8_t(u.m_mode) == 2; }
bool HasExtras(const U& u) { return uint8_t(u.m_extraFlag) != 0; }
void ExtraTexts(U&, CByteWriter& w, CUnitDownloadContext&)
{
    WriteLanguageText(w, UnitServices().LoadString(U::kExtraText1Id));
    WriteLanguageText(w, UnitServices().LoadString(U::kExtraText2Id));
}
constexpr std::array<SDownloadItem<U>, 5> kOwn = {{
    D::U8(&U::m_tail1).When(TailOnly),
    D::U8(&U::m_number2, &U::m_bindNumber2).When(SendsNumber2),
    D::U8(&U::m_tail1).When(SendsNumber2),
    D::Hook(ExtraTexts).When(HasExtras),
    D::U8(&U::m_tail2),
}};
constexpr auto kDownload = JoinItems(IOCommonDownload<U>(), kOwn);
} // namespace

SDownloadLayout<CUnitActIOExport> CUnitActIOExport::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

std::string CUnitActIOExport::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }
