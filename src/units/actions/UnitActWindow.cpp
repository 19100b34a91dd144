/*
 * Describes the window action through constant tables and runs its property sheet. The record,
 * field, download and page tables each name members of the unit, and the static functions hand
 * them out as layouts. Three mode predicates decide which field and download rows apply, so a
 * change in how modes are grouped reaches both. The dialog goes the other way round: it fills a
 * page setup through the page table, then runs the sheet on the unit.
 */
#include "units/actions/UnitActWindow.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/WindowPageSetups.h"

namespace {
using ActWindowUnit = CUnitActWindow;
using ActWindowRecItem = RecordItem<ActWindowUnit>;
constexpr SRecordItem<ActWindowUnit> kActWindowRecord[] = {
    ActWindowRecItem::Version(ActWindowUnit::kKindVersion), ActWindowRecItem::U8(&ActWindowUnit::m_mode),
    ActWindowRecItem::U8(&ActWindowUnit::m_option).Since(2),
    ActWindowRecItem::Binding(&ActWindowUnit::m_bindOption).Since(2)};
} // namespace

CUnitRecordLayout<CUnitActWindow> CUnitActWindow::Record() { return kActWindowRecord; }

namespace {

using ActWindowUnit = CUnitActWindow;

// The catch-all of the three predicates: mode 0 opens, and so does an unknown mode such as 7. For
// each mode exactly one predicate holds, so exactly one block of the field table applies.
constexpr bool Opens(const ActWindowUnit& u) { return u.m_mode != 1 && u.m_mode != 2; }
constexpr bool Closes(const ActWindowUnit& u) { return u.m_mode == 1; }
constexpr bool FlagOnly(const ActWindowUnit& u) { return u.m_mode == 2; }

constexpr int kXName = 13, kYName = 14, kNumberName = 9, kOptionName = 16;
constexpr int kPlaceKind = 1;
constexpr EFieldValue kPlace = EFieldValue::Raw, kNumber = EFieldValue::Int, kFlag = EFieldValue::U8;
constexpr EFieldFold kKeep = EFieldFold::None, kFold = EFieldFold::Int;

// Three blocks of four rows, one block per predicate, each giving the indexes 0 to 3 to the same
// four members. Index 0 is thus x when opening, the window number when closing and the option flag
// in mode 2. A member added or moved has to be handled in all three blocks, with no index used
// twice within a block.
constexpr SUnitField<ActWindowUnit> kActWindowFields[] = {
    {0, kXName, kPlaceKind, &ActWindowUnit::m_x, &ActWindowUnit::m_bindX, kPlace, kKeep, Opens},
    {1, kYName, kPlaceKind, &ActWindowUnit::m_y, &ActWindowUnit::m_bindY, kPlace, kKeep, Opens},
    {2, kNumberName, ActWindowUnit::kOperandKind, &ActWindowUnit::m_operand, &ActWindowUnit::m_bindOperand, kNumber,
        kFold, Opens},
    {3, kOptionName, ActWindowUnit::kOperandKind, &ActWindowUnit::m_option, &ActWindowUnit::m_bindOption, kFlag, kKeep,
        Opens},

    {0, kNumberName, ActWindowUnit::kOperandKind, &ActWindowUnit::m_operand, &ActWindowUnit::m_bindOperand, kNumber,
        kFold, Closes},
    {1, kXName, kPlaceKind, &ActWindowUnit::m_x, &ActWindowUnit::m_bindX, kPlace, kKeep, Closes},
    {2, kYName, kPlaceKind, &ActWindowUnit::m_y, &ActWindowUnit::m_bindY, kPlace, kKeep, Closes},
    {3, kOptionName, ActWindowUnit::kOperandKind, &ActWindowUnit::m_option, &ActWindowUnit::m_bindOption, kFlag, kKeep,
        Closes},

    {0, kOptionName, ActWindowUnit::kOperandKind, &ActWindowUnit::m_option, &ActWindowUnit::m_bindOption, kFlag, kKeep,
        FlagOnly},
    {1, kXName, kPlaceKind, &ActWindowUnit::m_x, &ActWindowUnit::m_bindX, kPlace, kKeep, FlagOnly},
    {2, kYName, kPlaceKind, &ActWindowUnit::m_y, &ActWindowUnit::m_bindY, kPlace, kKeep, FlagOnly},
    {3, kNumberName, ActWindowUnit::kOperandKind, &ActWindowUnit::m_operand, &ActWindowUnit::m_bindOperand, kNumber,
        kFold, FlagOnly},
};

using ActWindowDownItem = DownloadItem<ActWindowUnit>;
// The window number is the one row without a condition, which is why it remains alone when Opens
// is false.
constexpr SDownloadItem<ActWindowUnit> kActWindowDownload[] = {
    ActWindowDownItem::Panel(&ActWindowUnit::m_x, &ActWindowUnit::m_bindX).When(Opens),
    ActWindowDownItem::Panel(&ActWindowUnit::m_y, &ActWindowUnit::m_bindY).When(Opens),
    ActWindowDownItem::U16(&ActWindowUnit::m_operand, &ActWindowUnit::m_bindOperand),
    ActWindowDownItem::U8(&ActWindowUnit::m_option, &ActWindowUnit::m_bindOption).When(Opens),
};
// Gives the layout a function of the unit, since the type code depends on the mode at hand and is
// no constant.
uint8_t CodeOf(const ActWindowUnit& u) { return ActWindowUnit::TypeCodeOf(u.m_mode); }

} // namespace

CUnitFieldTable<CUnitActWindow> CUnitActWindow::Fields() { return kActWindowFields; }
SDownloadLayout<CUnitActWindow> CUnitActWindow::Download() {
    return {0, EDownDynamic::Bound, kActWindowDownload, CodeOf}; }

uint8_t CUnitActWindow::TypeCodeOf(int32_t mode)
{
    // The fallback has to agree with Opens: mode 7 gets 0x2E and also the full set of opening
    // rows.
    return mode == 1 ? 0x2F : mode == 2 ? 0x30 : 0x2E;
}

CUnitValue CUnitActWindow::GetValue() { return CUnitValue::None(m_mode == 1 ? VT_NONE : VT_RUNTIME); }

void CUnitActWindow::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

namespace {
using ActWindowUnit = CUnitActWindow;
// The position and the bindings have no pair here, so this exchange does not carry them.
constexpr SPagePair<ActWindowUnit, SPageWindowSetup> kActWindowPages[] = {
    {&ActWindowUnit::m_operand, &SPageWindowSetup::window},
    {&ActWindowUnit::m_mode, &SPageWindowSetup::mode},
    {&ActWindowUnit::m_option, &SPageWindowSetup::option},
};
} // namespace

CUnitPageExchange<CUnitActWindow, SPageWindowSetup> CUnitActWindow::Page() { return kActWindowPages; }

bool CUnitActWindow::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActWindow", kCaptionId, parent);
    auto page = std::make_shared<SPageWindowSetup>();
    // The setup must be filled before AddPage, because the pointer is moved into the request
    // there.
    UnitRecord::ToPage(*this, Page(), *page);
    // The page is found by this name, so it must match the one given in RegisterActionPages.
    request.AddPage("CPageWindow", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
