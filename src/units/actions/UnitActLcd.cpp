/*
 * Sends, binds and edits the display choice kept in the operand. The dialog has two routes: a
 * template unit is offered to the base class first, and the action's own page follows if that
 * declines.
 */
#include "units/actions/UnitActLcd.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using ActLcdUnit = CUnitActLcd;
using ActLcdDownItem = DownloadItem<ActLcdUnit>;
constexpr SDownloadItem<ActLcdUnit> kActLcdDownload[] = {
    ActLcdDownItem::U8(&ActLcdUnit::m_operand, &ActLcdUnit::m_bindOperand)};
constexpr SPagePair<ActLcdUnit, SPageLcdSetup> kActLcdPages[] = {{&ActLcdUnit::m_operand, &SPageLcdSetup::choice}};
} // namespace

SDownloadLayout<CUnitActLcd> CUnitActLcd::Download() {
    // Always sends the binding after the choice even when the operand is unbound, unlike the Bound
    // setting of the other actions.
    return {ActLcdUnit::kDownloadTypeCode, EDownDynamic::Always, kActLcdDownload}; }
CUnitPageExchange<CUnitActLcd, SPageLcdSetup> CUnitActLcd::Page() { return kActLcdPages; }

namespace {

constexpr SUnitField<CUnitActLcd> kLcdFields[] = {CUnitAct::OperandField<CUnitActLcd>(CUnitActLcd::kChoiceNameId)};

} // namespace

CUnitFieldTable<CUnitActLcd> CUnitActLcd::Fields() { return kLcdFields; }

std::string CUnitActLcd::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActLcd::ShowPropertyDialog(CWnd* parent)
{
    // A true result from the base ends the dialog here, so the user does not see a second one.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActLcd", kTypeNameId, parent);
    auto page = std::make_shared<SPageLcdSetup>();
    // Copies the same pair that kActLcdPages lists, so a new page setting has to be added in both
    // places.
    page->choice = m_operand;
    request.AddPage("CPageLcd", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
