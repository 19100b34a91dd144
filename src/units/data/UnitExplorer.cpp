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
using U = CUnitExplorer;
constexpr auto kFields = GeometryFields<U>(111, 112, 132, 133, 1, 1);
std::string TooLongToSave(size_t) { return "A web page text of more than 254 characters cannot be saved."; }
constexpr STextLimit kTextLimit{U::kMaxTextBytes, TooLongToSave};
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kVersion), R::Text8Z(&U::m_text).AtMost(kTextLimit)};
using D = DownloadItem<U>;
constexpr auto kDownload =
    JoinItems(GeometryDownload<U>(), std::array<SDownloadItem<U>, 1>{{D::Text8Z(&U::m_text).AtMost(kTextLimit)}});
} // namespace

CUnitFieldTable<CUnitExplorer> CUnitExplorer::Fields() { return kFields; }
CUnitRecordLayout<CUnitExplorer> CUnitExplorer::Record() { return kRecord; }
SDownloadLayout<CUnitExplorer> CUnitExplorer::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

std::string CUnitExplorer::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitExplorer::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    dc->Rectangle(r);
}

namespace {
using PU = CUnitExplorer;
using PS = SPageExplorerSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_text, &PS::text},
};
} // namespace

CUnitPageExchange<CUnitExplorer, SPageExplorerSetup> CUnitExplorer::Page() { return kPage; }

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
