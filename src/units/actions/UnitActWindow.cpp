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
using U = CUnitActWindow;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_mode), R::U8(&U::m_option).Since(2),
                                      R::Binding(&U::m_bindOption).Since(2)};
} // namespace

CUnitRecordLayout<CUnitActWindow> CUnitActWindow::Record() { return kRecord; }

namespace {

using U = CUnitActWindow;

constexpr bool Opens(const U& u) { return u.m_mode != 1 && u.m_mode != 2; }
constexpr bool Closes(const U& u) { return u.m_mode == 1; }
constexpr bool FlagOnly(const U& u) { return u.m_mode == 2; }

constexpr int kXName = 13, kYName = 14, kNumberName = 9, kOptionName = 16;
constexpr int kPlaceKind = 1;
constexpr EFieldValue kPlace = EFieldValue::Raw, kNumber = EFieldValue::Int, kFlag = EFieldValue::U8;
constexpr EFieldFold kKeep = EFieldFold::None, kFold = EFieldFold::Int;

constexpr SUnitField<U> kFields[] = {
    {0, kXName, kPlaceKind, &U::m_x, &U::m_bindX, kPlace, kKeep, Opens},
    {1, kYName, kPlaceKind, &U::m_y, &U::m_bindY, kPlace, kKeep, Opens},
    {2, kNumberName, U::kOperandKind, &U::m_operand, &U::m_bindOperand, kNumber, kFold, Opens},
    {3, kOptionName, U::kOperandKind, &U::m_option, &U::m_bindOption, kFlag, kKeep, Opens},

    {0, kNumberName, U::kOperandKind, &U::m_operand, &U::m_bindOperand, kNumber, kFold, Closes},
    {1, kXName, kPlaceKind, &U::m_x, &U::m_bindX, kPlace, kKeep, Closes},
    {2, kYName, kPlaceKind, &U::m_y, &U::m_bindY, kPlace, kKeep, Closes},
    {3, kOptionName, U::kOperandKind, &U::m_option, &U::m_bindOption, kFlag, kKeep, Closes},

    {0, kOptionName, U::kOperandKind, &U::m_option, &U::m_bindOption, kFlag, kKeep, FlagOnly},
    {1, kXName, kPlaceKind, &U::m_x, &U::m_bindX, kPlace, kKeep, FlagOnly},
    {2, kYName, kPlaceKind, &U::m_y, &U::m_bindY, kPlace, kKeep, FlagOnly},
    {3, kNumberName, U::kOperandKind, &U::m_operand, &U::m_bindOperand, kNumber, kFold, FlagOnly},
};

using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Panel(&U::m_x, &U::m_bindX).When(Opens),
    D::Panel(&U::m_y, &U::m_bindY).When(Opens),
    D::U16(&U::m_operand, &U::m_bindOperand),
    D::U8(&U::m_option, &U::m_bindOption).When(Opens),
};
uint8_t CodeOf(const U& u) { return U::TypeCodeOf(u.m_mode); }

} // namespace

CUnitFieldTable<CUnitActWindow> CUnitActWindow::Fields() { return kFields; }
SDownloadLayout<CUnitActWindow> CUnitActWindow::Download() { return {0, EDownDynamic::Bound, kDownload, CodeOf}; }

uint8_t CUnitActWindow::TypeCodeOf(int32_t mode)
{
    return mode == 1 ? 0x2F : mode == 2 ? 0x30 : 0x2E;
}

CUnitValue CUnitActWindow::GetValue() { return CUnitValue::None(m_mode == 1 ? VT_NONE : VT_RUNTIME); }

void CUnitActWindow::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

namespace {
using PU = CUnitActWindow;
using PS = SPageWindowSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operand, &PS::window},
    {&PU::m_mode, &PS::mode},
    {&PU::m_option, &PS::option},
};
} // namespace

CUnitPageExchange<CUnitActWindow, SPageWindowSetup> CUnitActWindow::Page() { return kPage; }

bool CUnitActWindow::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActWindow", kCaptionId, parent);
    auto page = std::make_shared<SPageWindowSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageWindow", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
