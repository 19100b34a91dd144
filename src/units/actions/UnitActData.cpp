#include "units/actions/UnitActData.h"

#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DataPageSetups.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"

namespace {
using U = CUnitActData;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kDataVersion), R::U8(&U::m_format)};
} // namespace

CUnitRecordLayout<CUnitActData> CUnitActData::Record() { return kRecord; }

namespace {
using PU = CUnitActData;
using PS = SPageDataSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_format, &PS::format},
    {&PU::m_operand, &PS::value, OperandPage::kPrefixed<PU, PS, &PU::m_operand, &PU::m_format, &PS::value>},
};
} // namespace

CUnitPageExchange<CUnitActData, SPageDataSetup> CUnitActData::Page() { return kPage; }

bool CUnitActData::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActData", kCaptionId, parent);
    auto page = std::make_shared<SPageDataSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageData", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
