/*
 * Supplies the record, page and dialog that actions with a formatted constant operand build on.
 * The record table stores the format alone, and the dialog fills a page from the pair table before
 * it runs the sheet.
 */
#include "units/actions/UnitActData.h"

#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DataPageSetups.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"

namespace {
using ActDataUnit = CUnitActData;
using ActDataRecItem = RecordItem<ActDataUnit>;
constexpr SRecordItem<ActDataUnit> kActDataRecord[] = {
    ActDataRecItem::Version(ActDataUnit::kDataVersion), ActDataRecItem::U8(&ActDataUnit::m_format)};
} // namespace

CUnitRecordLayout<CUnitActData> CUnitActData::Record() { return kActDataRecord; }

namespace {
using ActDataUnit = CUnitActData;
// The operand's text depends on the format, so its pair names both members: the same 32 bits read
// differently as a float than as a decimal number.
constexpr SPagePair<ActDataUnit, SPageDataSetup> kActDataPages[] = {
    {&ActDataUnit::m_format, &SPageDataSetup::format},
    {&ActDataUnit::m_operand, &SPageDataSetup::value, OperandPage::kPrefixed<ActDataUnit, SPageDataSetup,
        &ActDataUnit::m_operand, &ActDataUnit::m_format, &SPageDataSetup::value>},
};
} // namespace

CUnitPageExchange<CUnitActData, SPageDataSetup> CUnitActData::Page() { return kActDataPages; }

bool CUnitActData::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActData", kCaptionId, parent);
    auto page = std::make_shared<SPageDataSetup>();
    // The page must be filled before the move below gives it to the request.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageData", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
