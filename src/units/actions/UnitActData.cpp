#include "units/actions/UnitActData.h"

#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DataPageSetups.h"
#include "units/actions/OperandText.h"

namespace {
using U = CUnitActData;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kDataVersion), R::U8(&U::m_format)};
} // namespace

CUnitRecordLayout<CUnitActData> CUnitActData::Record() { return kRecord; }

bool CUnitActData::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActData", kCaptionId, parent);
    auto page = std::make_shared<SPageDataSetup>();
    page->format = m_format;
    page->value = COperandText::Show(m_operand, m_format);
    request.AddPage("CPageData", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
