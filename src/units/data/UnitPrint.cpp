/*
 * Implements the print rectangle, mostly as tables for its properties, project record, download
 * and page. Besides describing itself, the unit must tell the compile that printing is in use, and
 * it does so both when its size is asked and when its record is written. Drawing gives only a
 * labelled outline, as the output itself belongs to the panel.
 */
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
using PrintUnit = CUnitPrint;
constexpr auto kPrintFields = GeometryFields<PrintUnit>(111, 112, 113, 114, 1, 1);
using PrintRecItem = RecordItem<PrintUnit>;
// The option is stored as one byte, so the int field must stay within 0 to 255.
constexpr SRecordItem<PrintUnit> kPrintRecord[] = {
    PrintRecItem::Version(PrintUnit::kVersion), PrintRecItem::U8(&PrintUnit::m_printOption)};
using PrintDownItem = DownloadItem<PrintUnit>;
// The hook writes no bytes; it only raises the flag while the record is written, so the data ends
// with the option byte.
constexpr auto kPrintDownload = JoinItems(
    GeometryDownload<PrintUnit>(),
    std::array<SDownloadItem<PrintUnit>, 2>{
        {PrintDownItem::U8(&PrintUnit::m_printOption),
         PrintDownItem::Hook(
             [](PrintUnit&, CByteWriter&, CUnitDownloadContext& ctx) { ctx.Compile().g_PrintUsed = true; })}});
} // namespace

CUnitFieldTable<CUnitPrint> CUnitPrint::Fields() { return kPrintFields; }
CUnitRecordLayout<CUnitPrint> CUnitPrint::Record() { return kPrintRecord; }
SDownloadLayout<CUnitPrint> CUnitPrint::Download() {
    return {PrintUnit::kDownloadTypeCode, EDownDynamic::Bound, kPrintDownload}; }

std::string CUnitPrint::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

int CUnitPrint::GetDownloadSize(CUnitCompileContext& compile)
{
    // Raised here as well, so that the flag is already set after the size pass, before any record
    // is written. The size itself comes from the base.
    compile.g_PrintUsed = true;
    return CUnit::GetDownloadSize(compile);
}

void CUnitPrint::Draw(CDC* dc, bool)
{
    // A hidden unit draws nothing, not even its outline.
    if (dc && m_display)
        DisplayUnitDraw::LabelledOutline(*dc, *this, GetTypeName(), 0x000000);
}

namespace {
using PrintUnit = CUnitPrint;
constexpr SPagePair<PrintUnit, SPagePrintSetup> kPrintPages[] = {
    {&PrintUnit::m_printOption, &SPagePrintSetup::option},
};
} // namespace

CUnitPageExchange<CUnitPrint, SPagePrintSetup> CUnitPrint::Page() { return kPrintPages; }

bool CUnitPrint::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitPrint";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPagePrintSetup>();
    // The page gets the unit's current option before the sheet opens; position and size have their
    // own page.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPagePrint", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
