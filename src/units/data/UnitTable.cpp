/*
 * Implements a table unit: its property rows, versioned project record, download record, preview
 * and property sheet. The column count and the list of column widths are one piece of state held
 * in two members, and loading, saving and the page each take care that they agree. The project
 * record and the download record carry much the same settings but in different orders and widths,
 * so a new setting has to be placed in each separately. The preview draws the child cells once
 * there are rows or columns, and a sample grid before that.
 */
#include "units/data/UnitTable.h"

#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/ChartPageSetups.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using TableUnit = CUnitTable;

// The hit cell's row uses this, so the property reports no value and m_hitCellValue is not shown
// as one.
CUnitValue NoValue(TableUnit&, const SUnitField<TableUnit>&) { return CUnitValue::None(VT_NONE); }

// The class folds only the cell value: the geometry rows fold nothing.
constexpr SUnitField<TableUnit> kTableFields[] = {
    {0, 111, 1, &TableUnit::m_x, &TableUnit::m_bindX, EFieldValue::Raw, EFieldFold::None},
    {1, 112, 1, &TableUnit::m_y, &TableUnit::m_bindY, EFieldValue::Raw, EFieldFold::None},
    {2, 132, 1, &TableUnit::m_height, &TableUnit::m_bindHeight, EFieldValue::Raw, EFieldFold::None},
    {3, 133, 1, &TableUnit::m_width, &TableUnit::m_bindWidth, EFieldValue::Raw, EFieldFold::None},
    {4, 57974, 10, &TableUnit::m_memory4, &TableUnit::m_bind4, EFieldValue::Runtime, EFieldFold::None},
    {5, 57975, 10, &TableUnit::m_memory5, &TableUnit::m_bind5, EFieldValue::Runtime, EFieldFold::None},
    {6, 57976, 10, &TableUnit::m_memory6, &TableUnit::m_bind6, EFieldValue::Runtime, EFieldFold::None},
    {7, 57977, 1, &TableUnit::m_setting2, &TableUnit::m_bindSetting2, EFieldValue::Raw, EFieldFold::None},
    {8, 57980, 1, &TableUnit::m_setting3, &TableUnit::m_bindSetting3, EFieldValue::Raw, EFieldFold::None},
    {9, 57990, 10, &TableUnit::m_memory9, &TableUnit::m_bind9, EFieldValue::Runtime, EFieldFold::None},
    {10, 57991, 10, &TableUnit::m_memory10, &TableUnit::m_bind10, EFieldValue::Runtime, EFieldFold::None},
    {11, 57992, 1, &TableUnit::m_memory11, &TableUnit::m_bind11, EFieldValue::Runtime, EFieldFold::None},
    {12, 57978, 1, &TableUnit::m_memory12, &TableUnit::m_bind12, EFieldValue::Runtime, EFieldFold::None},
    {13, 57979, 1, &TableUnit::m_memory13, &TableUnit::m_bind13, EFieldValue::Runtime, EFieldFold::None},
    {14, 57993, 1, &TableUnit::m_memory14, &TableUnit::m_bind14, EFieldValue::Runtime, EFieldFold::None},
    {15, 58078, 10, &TableUnit::m_cellValue, &TableUnit::m_bindCellValue, EFieldValue::Int, EFieldFold::Int},
    {16, "HitCellText", 10, &TableUnit::m_hitCellValue, &TableUnit::m_bindHitCell, EFieldValue::Custom,
        EFieldFold::None, nullptr,
     nullptr, &NoValue},
};
} // namespace

CUnitFieldTable<CUnitTable> CUnitTable::Fields() { return kTableFields; }

std::string CUnitTable::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitTable::SetColumnCount(int32_t count)
{
    // A refused count leaves both the count and the widths as they were.
    if (count < 0 || count > kMaxColumns)
        return false;
    m_columnCount = count;
    // Widths already set are kept and new ones start at 0: 40, 50, 60 resized to five gives 40,
    // 50, 60, 0, 0. Shrinking to two drops the 60, and growing again brings back 0.
    m_columnWidths.resize(size_t(count), 0);
    return true;
}

bool CUnitTable::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // Checked before the first byte is written. The reader takes as many widths as the count says,
    // so a mismatch would shift every field after them.
    if (m_columnCount < 0 || m_columnCount > kMaxColumns || size_t(m_columnCount) != m_columnWidths.size()) {
        ctx.Fail("table column count " + std::to_string(m_columnCount) + " does not match its " +
                 std::to_string(m_columnWidths.size()) + " column widths");
        return false;
    }
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    // LoadFromBuffer reads the fields in exactly this order. A new field belongs at the end, with
    // a higher version and a version test in the reader.
    w.U16(kVersion);
    w.I32(m_rowCount);
    w.I32(m_columnCount);
    w.I32(m_setting1);
    w.U8(uint8_t(m_optionByte));
    w.U8(uint8_t(m_check4));
    w.U8(uint8_t(m_check5));
    w.U8(uint8_t(m_check3));
    w.I32(m_setting2);
    w.I32(m_setting3);
    w.I32(m_setting4);
    w.I32(m_setting5);
    for (int32_t width : m_columnWidths)
        w.I32(width);
    // The reader expects the cell value and its binding from version 1 on, the hit cell from
    // version 2 and the last option from version 3.
    w.I32(m_cellValue);
    WriteBinding(w, m_bindCellValue, ctx);
    w.I32(m_hitCellValue);
    w.U8(uint8_t(m_trailingOption));
    return ctx.Ok();
}

bool CUnitTable::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    // The reader's state is tested first, so that a number from a failed read is not reported as a
    // newer version.
    if (r.Ok() && version > kVersion) {
        r.Fail("table record version " + std::to_string(version) + " is newer than this program reads");
        return false;
    }
    m_rowCount = r.I32();
    // Held in a local until it has been checked and the widths are read, so that a bad count never
    // reaches m_columnCount.
    const int32_t columns = r.I32();
    m_setting1 = r.I32();
    m_optionByte = r.U8();
    m_check4 = r.U8();
    m_check5 = r.U8();
    m_check3 = r.U8();
    m_setting2 = r.I32();
    m_setting3 = r.I32();
    m_setting4 = r.I32();
    m_setting5 = r.I32();
    // Stops before the count is judged, so a short record is not reported as a bad column count.
    if (!r.Ok())
        return false;
    if (columns < 0 || columns > kMaxColumns) {
        r.Fail("table column count " + std::to_string(columns) + " is not between 0 and 65535");
        return false;
    }
    // Makes sure that four bytes per column are there before the list is sized; 65535 columns need
    // 262140 bytes.
    if (!r.CanHold(uint64_t(columns), 4))
        return false;
    m_columnWidths.assign(size_t(columns), 0);
    for (int32_t& width : m_columnWidths)
        width = r.I32();
    m_columnCount = columns;
    // Each version only added fields at the end. A version 2 record gives the cell value, its
    // binding and the hit cell, while m_trailingOption keeps the value it had.
    if (version >= 1) {
        m_cellValue = r.I32();
        ReadBinding(r, m_bindCellValue, ctx);
    }
    if (version >= 2)
        m_hitCellValue = r.I32();
    if (version >= 3)
        m_trailingOption = r.U8();
    return r.Ok();
}

void CUnitTable::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // The table is dynamic whatever is bound, because the cell value's binding is written in every
    // record.
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    // Height and width go as plain values, without their bindings, unlike x and y.
    ctx.Value(w, m_height);
    ctx.Value(w, m_width);
    // From here the order is the panel's, not that of the project record: apart from the first
    // option byte, each check byte comes just before the setting that follows it. The casts keep
    // the low bits only, so the ranges in kDownloadWidths matter.
    w.U16(uint16_t(m_rowCount));
    w.U16(uint16_t(m_setting1));
    w.U8(uint8_t(m_optionByte));
    ctx.Value(w, m_setting2);
    w.U8(uint8_t(m_check5));
    ctx.Value(w, m_setting5);
    w.U8(uint8_t(m_check4));
    ctx.Value(w, m_setting4);
    w.U8(uint8_t(m_check3));
    ctx.Value(w, m_setting3);
    // The count sent is the number of widths that follow.
    w.U16(uint16_t(m_columnWidths.size()));
    // Each width is narrowed from 32 to 16 bits here.
    for (int32_t width : m_columnWidths)
        w.U16(uint16_t(width));
    w.U16(uint16_t(m_cellValue));
    ctx.Binding(w, m_bindCellValue);
    w.U16(uint16_t(m_hitCellValue));
    w.U8(uint8_t(m_trailingOption));
}

void CUnitTable::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    // One count above 0 is enough to leave the sample grid. If there are no children yet, the loop
    // does not run and nothing is drawn.
    if (m_columnCount > 0 || m_rowCount > 0) {
        // The first cell is not drawn.
        for (size_t i = 1; i < m_subUnits.size(); ++i)
            m_subUnits[i]->Draw(dc, true);
        return;
    }
    QRect r;
    GetBoundRect(r);
    const uint32_t background = PanelSettings().g_ProjectBackground;
    // Saved so that the pen and brush selected below do not stay in the context for the units
    // drawn next.
    const int saved = dc->SaveDC();
    // The line colour is chosen against the project background, so the grid stays visible on it.
    dc->SelectObject(CPen(PS_SOLID, 1, AppServices().GetContrastColor(background)));
    dc->SelectObject(CBrush(background));
    const int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    dc->Rectangle(left, top, right, bottom);
    // Sample columns are 50 wide: a width of 120 gives two lines, at 50 and 100 from the left.
    for (int i = 1; i <= r.width() / 50; ++i) {
        dc->MoveTo(left + 50 * i, top);
        dc->LineTo(left + 50 * i, bottom);
    }
    // Sample rows are 16 high: a height of 40 gives two lines, at 16 and 32 from the top.
    for (int j = 1; j <= r.height() / 16; ++j) {
        dc->MoveTo(left, top + 16 * j);
        dc->LineTo(right, top + 16 * j);
    }
    dc->RestoreDC(saved);
}

namespace {
using TableUnit = CUnitTable;
using PD = UnitDownItem<TableUnit>;
// Names the numbers that WriteDownloadRecord narrows, each with the width it is sent in: U16 for
// the 16-bit casts, Panel for those written through ctx.Value. Change the two together.
constexpr SDownloadItem<TableUnit> kDownloadWidths[] = {
    PD::U16(&TableUnit::m_rowCount), PD::U16(&TableUnit::m_setting1), PD::Panel(&TableUnit::m_setting2),
    PD::Panel(&TableUnit::m_setting5),
    PD::Panel(&TableUnit::m_setting4), PD::Panel(&TableUnit::m_setting3), PD::U16(&TableUnit::m_cellValue),
    PD::U16(&TableUnit::m_hitCellValue),
};
// The column count goes back through SetColumnCount, whose result is ignored, so a count out of
// range simply leaves the old one. Copying it straight into the member would make the next save
// fail on the width check.
constexpr SPagePair<TableUnit, SPageTableSetup> kTablePages[] = {
    {&TableUnit::m_check3, &SPageTableSetup::check3, PageConvert::kFlagKept<TableUnit, SPageTableSetup,
        &TableUnit::m_check3, &SPageTableSetup::check3>},
    {&TableUnit::m_check5, &SPageTableSetup::check5, PageConvert::kFlagKept<TableUnit, SPageTableSetup,
        &TableUnit::m_check5, &SPageTableSetup::check5>},
    {&TableUnit::m_check4, &SPageTableSetup::check4, PageConvert::kFlagKept<TableUnit, SPageTableSetup,
        &TableUnit::m_check4, &SPageTableSetup::check4>},
    {&TableUnit::m_setting5, &SPageTableSetup::setting5},
    {&TableUnit::m_setting3, &SPageTableSetup::setting3},
    // The column count sizes the column widths.
    {&TableUnit::m_columnCount, &SPageTableSetup::columnCount,
     {[](const TableUnit& u, SPageTableSetup& s) { s.columnCount = u.m_columnCount; },
      [](TableUnit& u, const SPageTableSetup& s) { u.SetColumnCount(s.columnCount); }}},
    {&TableUnit::m_rowCount, &SPageTableSetup::rowCount},
    {&TableUnit::m_setting4, &SPageTableSetup::setting4},
    {&TableUnit::m_setting2, &SPageTableSetup::setting2},
    {&TableUnit::m_setting1, &SPageTableSetup::setting1},
};
} // namespace

std::span<const SDownloadItem<CUnitTable>> CUnitTable::DownloadWidths() { return kDownloadWidths; }
CUnitPageExchange<CUnitTable, SPageTableSetup> CUnitTable::Page() { return kTablePages; }

bool CUnitTable::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitTable";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageTableSetup>();
    // Copies the unit's current settings into the page before the sheet is shown; the request
    // keeps the unit as its subject.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageTable", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    // The outcome of the sheet is not looked at: the true below is returned however it ends.
    CPropertySheetService::Show(request);
    return true;
}
