#include "units/data/UnitPrint.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/data/DisplayUnitDraw.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using U = CUnitPrint;
constexpr auto kFields = GeometryFields<U>(111, 112, 113, 114, 1, 1);
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kVersion), R::U8(&U::m_printOption)};
using D = DownloadItem<U>;
constexpr auto kDownload = JoinItems(
    GeometryDownload<U>(),
    std::array<SDownloadItem<U>, 2>{
        {D::U8(&U::m_printOption),
         D::Hook([](U&, CByteWriter&, CUnitDownloadContext& ctx) { ctx.Compile().g_PrintUsed = true; })}});
} // namespace

CUnitFieldTable<CUnitPrint> CUnitPrint::Fields() { return kFields; }
CUnitRecordLayout<CUnitPrint> CUnitPrint::Record() { return kRecord; }
SDownloadLayout<CUnitPrint> CUnitPrint::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

std::string CUnitPrint::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

int CUnitPrint::GetDownloadSize(CUnitCompileContext& compile)
{
    compile.g_PrintUsed = true;
    return CUnit::GetDownloadSize(compile);
}

void CUnitPrint::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        DisplayUnitDraw::LabelledOutline(*dc, *this, GetTypeName(), 0x000000);
}

namespace {
using PU = CUnitPrint;
using PS = SPagePrintSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_printOption, &PS::option},
};
} // namespace

CUnitPageExchange<CUnitPrint, SPagePrintSetup> CUnitPrint::Page() { return kPage; }

bool CUnitPrint::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitPrint";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPagePrintSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPagePrint", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
