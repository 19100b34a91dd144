/*
 * Describes the locate action through tables: its saved record, its download record, its property
 * rows and its page. The queue part comes from the base, by WriteQueueParams for the download,
 * QueueFields for the properties and ShowQueueSheet for the dialog. The tables differ in what they
 * cover, so a new value has to be considered for each of them separately.
 */
#include "units/actions/UnitActQueueLocate.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using ActQueueLocateUnit = CUnitActQueueLocate;
using RI = RecordItem<ActQueueLocateUnit>;
// The rows follow the saved order, not the value numbers. Value 5 and its binding stand last and
// are marked Since(1), so a version 0 record ends after value 4's binding and leaves them
// untouched. A later addition likewise needs a higher kKindVersion and its own Since mark.
constexpr SRecordItem<ActQueueLocateUnit> kActQueueLocateRecord[] = {
    RI::Version(ActQueueLocateUnit::kKindVersion), RI::I32(&ActQueueLocateUnit::m_value2),
    RI::I32(&ActQueueLocateUnit::m_value6),
    RI::I32(&ActQueueLocateUnit::m_value7), RI::I32(&ActQueueLocateUnit::m_value1),
    RI::I32(&ActQueueLocateUnit::m_value3),
    RI::I32(&ActQueueLocateUnit::m_value4), RI::Binding(&ActQueueLocateUnit::m_bindValue2),
    RI::Binding(&ActQueueLocateUnit::m_bindValue6),
    RI::Binding(&ActQueueLocateUnit::m_bindValue7), RI::Binding(&ActQueueLocateUnit::m_bindValue1),
    RI::Binding(&ActQueueLocateUnit::m_bindValue3),
    RI::Binding(&ActQueueLocateUnit::m_bindValue4), RI::I32(&ActQueueLocateUnit::m_value5).Since(1),
    RI::Binding(&ActQueueLocateUnit::m_bindValue5).Since(1)};
using ActQueueLocateDownItem = DownloadItem<ActQueueLocateUnit>;
// The hook lets the base write its part, with parameter 1 cut to a byte. Value 1 then follows as a
// plain 32-bit number without its binding, which makes 21 bytes apart from the bindings of
// parameters 3 and 4.
constexpr SDownloadItem<ActQueueLocateUnit> kActQueueLocateDownload[] = {
    ActQueueLocateDownItem::Hook(
        [](ActQueueLocateUnit& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteQueueParams(w, ctx, false); }),
    ActQueueLocateDownItem::I32(&ActQueueLocateUnit::m_value1)};
} // namespace

CUnitRecordLayout<CUnitActQueueLocate> CUnitActQueueLocate::Record() { return kActQueueLocateRecord; }
SDownloadLayout<CUnitActQueueLocate> CUnitActQueueLocate::Download()
{
    // Always makes the record dynamic whether or not something is bound, unlike the Bound rule,
    // which depends on the bindings.
    return {ActQueueLocateUnit::kDownloadTypeCode, EDownDynamic::Always, kActQueueLocateDownload};
}

namespace {
using ActQueueLocateUnit = CUnitActQueueLocate;
constexpr EFieldValue R = EFieldValue::Runtime;
constexpr EFieldFold F = EFieldFold::Int;
// Property numbers continue after the base's 0 to 4 and do not match the value numbers: property 5
// is value 2, and property 8 is value 1. Values 8 and 9 use kind 9 where the other rows use 10.
constexpr std::array<SUnitField<ActQueueLocateUnit>, 9> kActQueueLocateOwn = {{
    {5, 77, 10, &ActQueueLocateUnit::m_value2, &ActQueueLocateUnit::m_bindValue2, R, F},
    {6, 78, 10, &ActQueueLocateUnit::m_value6, &ActQueueLocateUnit::m_bindValue6, R, F},
    {7, 79, 10, &ActQueueLocateUnit::m_value7, &ActQueueLocateUnit::m_bindValue7, R, F},
    {8, 80, 10, &ActQueueLocateUnit::m_value1, &ActQueueLocateUnit::m_bindValue1, EFieldValue::Int, F},
    {9, 81, 10, &ActQueueLocateUnit::m_value3, &ActQueueLocateUnit::m_bindValue3, R, F},
    {10, 82, 10, &ActQueueLocateUnit::m_value4, &ActQueueLocateUnit::m_bindValue4, R, F},
    {11, 83, 9, &ActQueueLocateUnit::m_value8, &ActQueueLocateUnit::m_bindValue8, R, F},
    {12, 84, 9, &ActQueueLocateUnit::m_value9, &ActQueueLocateUnit::m_bindValue9, R, F},
    {13, 379, 10, &ActQueueLocateUnit::m_value5, &ActQueueLocateUnit::m_bindValue5, R, F},
}};
// QueueFields is instantiated for this class so that both arrays have the same row type and can be
// joined. The result has 5 + 9 = 14 rows, properties 0 to 13.
constexpr auto kActQueueLocateFields = JoinFields(
    ActQueueLocateUnit::QueueFields<ActQueueLocateUnit>(), kActQueueLocateOwn);
} // namespace

CUnitFieldTable<CUnitActQueueLocate> CUnitActQueueLocate::Fields() { return kActQueueLocateFields; }

std::string CUnitActQueueLocate::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using ActQueueLocateUnit = CUnitActQueueLocate;
constexpr SPagePair<ActQueueLocateUnit, SPageLocateSetup> kActQueueLocatePages[] = {
    {&ActQueueLocateUnit::m_value1, &SPageLocateSetup::value1},
    {&ActQueueLocateUnit::m_value2, &SPageLocateSetup::value2},
};
} // namespace

CUnitPageExchange<CUnitActQueueLocate, SPageLocateSetup> CUnitActQueueLocate::Page() { return kActQueueLocatePages; }

bool CUnitActQueueLocate::ShowPropertyDialog(CWnd* parent)
{
    auto page = std::make_shared<SPageLocateSetup>();
    // This Page() is the class's own table with two values; the queue values are copied separately
    // inside ShowQueueSheet.
    UnitRecord::ToPage(*this, Page(), *page);
    ShowQueueSheet(parent, "CUnitActQueueLocate", kCaptionId, "CPageLocate", std::move(page));
    // The result is true however the sheet was closed, since ShowQueueSheet returns nothing.
    return true;
}
