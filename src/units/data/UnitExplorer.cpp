/*
 * Describes the web page unit by constant tables: the geometry fields, a project record and a
 * download that both end in the text, and the pairing of that text with its property page. The
 * text is the one value the unit adds to the common geometry. In the editor it appears as a plain
 * rectangle, and the page it names is not loaded.
 */
#include "units/data/UnitExplorer.h"

#include "model/Wnd.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using ExplorerUnit = CUnitExplorer;
constexpr auto kExplorerFields = GeometryFields<ExplorerUnit>(111, 112, 132, 133, 1, 1);
std::string TooLongToSave(size_t) { return "A web page text of more than 254 characters cannot be saved."; }
// Shared by the record and the download, so both keep to one limit. 254 bytes and the closing zero
// make 255, the largest count a one-byte length can hold; one byte more would need 256.
constexpr STextLimit kTextLimit{ExplorerUnit::kMaxTextBytes, TooLongToSave};
using ExplorerRecItem = RecordItem<ExplorerUnit>;
constexpr SRecordItem<ExplorerUnit> kExplorerRecord[] = {
    ExplorerRecItem::Version(ExplorerUnit::kVersion),
    ExplorerRecItem::Text8Z(&ExplorerUnit::m_text).AtMost(kTextLimit)};
using ExplorerDownItem = DownloadItem<ExplorerUnit>;
constexpr auto kExplorerDownload =
    JoinItems(GeometryDownload<ExplorerUnit>(), std::array<SDownloadItem<ExplorerUnit>,
        1>{{ExplorerDownItem::Text8Z(&ExplorerUnit::m_text).AtMost(kTextLimit)}});
} // namespace

CUnitFieldTable<CUnitExplorer> CUnitExplorer::Fields() { return kExplorerFields; }
CUnitRecordLayout<CUnitExplorer> CUnitExplorer::Record() { return kExplorerRecord; }
SDownloadLayout<CUnitExplorer> CUnitExplorer::Download()
{
    // Bound, unlike a fixed dynamic form, lets the record go out without bindings when none of the
    // geometry is bound.
    return {ExplorerUnit::kDownloadTypeCode, EDownDynamic::Bound, kExplorerDownload};
}

std::string CUnitExplorer::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitExplorer::Draw(CDC* dc, bool)
{
    // A unit whose display flag is off leaves no trace in the drawing.
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    dc->Rectangle(r);
}

namespace {
using ExplorerUnit = CUnitExplorer;
// Pairs each unit member with its page member; ShowPropertyDialog fills the page from this table,
// so a new page value needs a line here rather than a copy there.
constexpr SPagePair<ExplorerUnit, SPageExplorerSetup> kExplorerPages[] = {
    {&ExplorerUnit::m_text, &SPageExplorerSetup::text},
};
} // namespace

CUnitPageExchange<CUnitExplorer, SPageExplorerSetup> CUnitExplorer::Page() { return kExplorerPages; }

bool CUnitExplorer::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitExplorer";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageExplorerSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageExplorer", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
