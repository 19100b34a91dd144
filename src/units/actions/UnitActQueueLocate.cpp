#include "units/actions/UnitActQueueLocate.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using U = CUnitActQueueLocate;
using RI = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    RI::Version(U::kKindVersion),  RI::I32(&U::m_value2),          RI::I32(&U::m_value6),
    RI::I32(&U::m_value7),         RI::I32(&U::m_value1),          RI::I32(&U::m_value3),
    RI::I32(&U::m_value4),         RI::Binding(&U::m_bindValue2),  RI::Binding(&U::m_bindValue6),
    RI::Binding(&U::m_bindValue7), RI::Binding(&U::m_bindValue1),  RI::Binding(&U::m_bindValue3),
    RI::Binding(&U::m_bindValue4), RI::I32(&U::m_value5).Since(1), RI::Binding(&U::m_bindValue5).Since(1)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteQueueParams(w, ctx, false); }),
    D::I32(&U::m_value1)};
} // namespace

CUnitRecordLayout<CUnitActQueueLocate> CUnitActQueueLocate::Record() { return kRecord; }
SDownloadLayout<CUnitActQueueLocate> CUnitActQueueLocate::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

namespace {
using U = CUnitActQueueLocate;
constexpr EFieldValue R = EFieldValue::Runtime;
constexpr EFieldFold F = EFieldFold::Int;
constexpr std::array<SUnitField<U>, 9> kOwn = {{
    {5, 77, 10, &U::m_value2, &U::m_bindValue2, R, F},
    {6, 78, 10, &U::m_value6, &U::m_bindValue6, R, F},
    {7, 79, 10, &U::m_value7, &U::m_bindValue7, R, F},
    {8, 80, 10, &U::m_value1, &U::m_bindValue1, EFieldValue::Int, F},
    {9, 81, 10, &U::m_value3, &U::m_bindValue3, R, F},
    {10, 82, 10, &U::m_value4, &U::m_bindValue4, R, F},
    {11, 83, 9, &U::m_value8, &U::m_bindValue8, R, F},
    {12, 84, 9, &U::m_value9, &U::m_bindValue9, R, F},
    {13, 379, 10, &U::m_value5, &U::m_bindValue5, R, F},
}};
constexpr auto kFields = JoinFields(U::QueueFields<U>(), kOwn);
} // namespace

CUnitFieldTable<CUnitActQueueLocate> CUnitActQueueLocate::Fields() { return kFields; }

std::string CUnitActQueueLocate::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using PU = CUnitActQueueLocate;
using PS = SPageLocateSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_value1, &PS::value1},
    {&PU::m_value2, &PS::value2},
};
} // namespace

CUnitPageExchange<CUnitActQueueLocate, SPageLocateSetup> CUnitActQueueLocate::Page() { return kPage; }

bool CUnitActQueueLocate::ShowPropertyDialog(CWnd* parent)
{
    auto page = std::make_shared<SPageLocateSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    ShowQueueSheet(parent, "CUnitActQueueLocate", kCaptionId, "CPageLocate", std::move(page));
    return true;
}
