/*
 * Builds the units that chart dialogs and templates share: variables on panel addresses, the data
 * stores that sample them, and the cells of a table. A store is a group with a template code, a
 * copied address and a record action whose operand points at that copy; StoredVariable follows the
 * same pointer back. The variable is therefore added to its owner first, as the record needs the
 * pointer AddVariable returns. LayOutCells works differently: it replaces the members of an
 * existing table in place.
 */
#include "inhouse/templates/ChartParts.h"

#include "inhouse/templates/TemplateParts.h"
#include "model/UnitGroup.h"
#include "platform/GdiTypes.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/shapes/UnitPaintRect.h"

#include <algorithm>
#include <string>

namespace ChartParts {

namespace {

constexpr uint8_t kBitArea = 0;  // PSB
constexpr uint8_t kWordArea = 1; // PSW
constexpr int kActionWidth = 30, kActionHeight = 16;

std::unique_ptr<CUnitVarRead> PanelVariable(uint8_t kind, uint8_t area, uint8_t dataType, uint32_t number)
{
    auto var = std::make_unique<CUnitVarRead>();
    SetPanelAddress(*var, kind, area, dataType, number);
    return var;
}

std::unique_ptr<CUnitActQueueRecord> Record(const char* name, int x, int y)
{
    auto record = std::make_unique<CUnitActQueueRecord>();
    record->m_name = name;
    record->m_x = x, record->m_y = y, record->m_width = kActionWidth, record->m_height = kActionHeight;
    // 100 samples, one each second, cover 100 seconds. SSampling has the same two defaults, so a
    // change here belongs there too.
    record->m_param1 = 10;  // sampling period in 0.1 s
    record->m_param2 = 100; // samples kept
    record->CommitGeometry();
    return record;
}

std::unique_ptr<CUnitGroup> Store(int type, int width, int height)
{
    auto store = std::make_unique<CUnitGroup>();
    store->m_width = width, store->m_height = height;
    store->m_templateCode = TemplateCode(type);
    store->CommitGeometry();
    return store;
}

} // namespace

// The version goes into the high 16 bits, so type 30 with version 1 gives 0x0001001E. A type above
// 0xFFFF would run into the version.
int32_t TemplateCode(int type) { return int32_t((uint32_t(kVersion) << 16) | uint32_t(type)); }

std::unique_ptr<CUnitVarRead> PanelRegister(uint32_t number)
{
    return PanelVariable(VAR_KIND_REG, kWordArea, TYPE_WORD, number);
}

std::unique_ptr<CUnitVarRead> PanelBit(uint32_t number)
{
    return PanelVariable(VAR_KIND_BIT, kBitArea, TYPE_BIT, number);
}

// Leaves out the unit key, as the comparison in ChartCompanions does, so a newly made store
// already counts as in step with its view.
std::unique_ptr<CUnitVarRead> CopyOf(const CUnitVar& var, const char* name)
{
    auto copy = std::make_unique<CUnitVarRead>();
    copy->CopyAddress(&var, ADDR_ALL_MASK & ~ADDR_UNITKEY);
    copy->m_name = name;
    return copy;
}

std::unique_ptr<CUnit> DataStore(int type, const CUnitVar& source, int32_t linkId)
{
    std::unique_ptr<CUnitGroup> store = Store(type, kActionWidth, kActionHeight);
    store->m_linkId = linkId;
    // The group owns the copy; the record below only refers to it.
    CUnit* var = store->AddVariable(CopyOf(source, kSource));
    auto record = Record(kRecord, 0, 0);
    record->m_bindOperand.variable = var;
    store->AddSubUnit(std::move(record));
    return store;
}

std::unique_ptr<CUnit> TrendDataObject(const CUnitVar& source, int32_t number)
{
    std::unique_ptr<CUnitGroup> store = Store(kTrendData, kActionWidth, kActionHeight);
    auto record = Record(kRecord, 0, 0);
    CUnit* var = record->AddVariable(CopyOf(source, kSource));
    // The width serves as the trend data number here, not as a size, so resizing this variable
    // would cut the object off from its curve.
    var->m_width = number;
    record->m_bindOperand.variable = var;
    store->AddSubUnit(std::move(record));
    return store;
}

std::unique_ptr<CUnit> XYDataStore(const CUnitVar& x, const CUnitVar& y, int32_t linkId, int32_t curve)
{
    // Twice the height of one action, as the Y record sits below the X record: they start at 0 and
    // 16 in a group 32 high.
    std::unique_ptr<CUnitGroup> store = Store(kXYTrendPickSave, kActionWidth, 2 * kActionHeight);
    store->m_linkId = linkId;
    store->m_linkId2 = curve;
    CUnit* xVar = store->AddVariable(CopyOf(x, kXSource));
    CUnit* yVar = store->AddVariable(CopyOf(y, kYSource));
    auto xRecord = Record(kXRecord, 0, 0);
    xRecord->m_bindOperand.variable = xVar;
    auto yRecord = Record(kYRecord, 0, kActionHeight);
    yRecord->m_bindOperand.variable = yVar;
    yRecord->m_linkId2 = 1; // the first save area
    // X goes in first because StoredVariable looks only at the first member.
    store->AddSubUnit(std::move(xRecord));
    store->AddSubUnit(std::move(yRecord));
    return store;
}

// Goes through the record's operand rather than by name, so it works whether the variable belongs
// to the group or to the record itself. Null when the first member is not a record action.
CUnitVar* StoredVariable(CUnit& store)
{
    if (store.m_subUnits.empty())
        return nullptr;
    auto* record = dynamic_cast<CUnitActQueueRecord*>(store.m_subUnits.front().get());
    return record ? dynamic_cast<CUnitVar*>(record->m_bindOperand.variable.Get()) : nullptr;
}

bool LayOutCells(CUnitTable& table, int rows, int columns, bool heading, uint32_t lineColor)
{
    // Checked before the table is touched, so a refused call leaves the old cells in place.
    if (rows < 1 || rows > kMaxCells || columns < 1 || columns > kMaxCells)
        return false;
    std::unique_ptr<CUnit> cell;
    // The cell is moved out before the members are cleared, which would destroy it along with the
    // text settings it carries.
    if (!table.m_subUnits.empty() && table.m_subUnits.front()->m_name == kCell)
        cell = std::move(table.m_subUnits.front());
    if (!cell) {
        auto text = std::make_unique<CUnitText>();
        text->m_name = kCell;
        text->m_text = "0";
        text->m_textColor = lineColor;
        text->m_backColor = RGB(255, 255, 255); // the same file for every panel, whatever its palette
        text->m_transparent = 1;
        text->m_display = 0;
        cell = std::move(text);
    }
    table.m_subUnits.clear();
    cell->m_x = table.m_x, cell->m_y = table.m_y;
    // Whole-number division: 100 wide in 3 columns gives cells of 33. The minimum of 1 keeps cells
    // from vanishing when there are more columns or rows than pixels.
    const int cellWidth = std::max(1, table.m_width / columns), cellHeight = std::max(1, table.m_height / rows);
    cell->m_width = cellWidth, cell->m_height = cellHeight;
    cell->CommitGeometry();
    // Added ahead of the headings and frames, since the next call looks for the cell only at the
    // front.
    table.AddSubUnit(std::move(cell));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int x = table.m_x + c * cellWidth, y = table.m_y + r * cellHeight;
            // The heading takes up the first of the rows, so 5 rows with a heading leave 4 for
            // values. Its texts number the columns from 1.
            if (heading && r == 0) {
                auto text = std::make_unique<CUnitText>();
                text->m_text = std::to_string(c + 1);
                text->m_textColor = lineColor;
                text->m_backColor = RGB(255, 255, 255);
                text->m_transparent = 1;
                text->m_hAlign = 1;
                text->m_x = x, text->m_y = y, text->m_width = cellWidth, text->m_height = cellHeight;
                text->CommitGeometry();
                table.AddSubUnit(std::move(text));
            }
            auto frame = std::make_unique<CUnitPaintRect>();
            frame->m_bFillOn = 0;
            frame->m_crLineColor = lineColor;
            // One pixel larger than the cell, so neighbouring frames share a border line: with
            // cells of 33 the first frame covers 0 to 33 and the second starts at 33.
            frame->m_x = x, frame->m_y = y, frame->m_width = cellWidth + 1, frame->m_height = cellHeight + 1;
            frame->CommitGeometry();
            table.AddSubUnit(std::move(frame));
        }
    table.m_rowCount = rows;
    table.SetColumnCount(columns);
    // The stored widths are those of the cells, without the extra pixel of the frames.
    std::fill(table.m_columnWidths.begin(), table.m_columnWidths.end(), cellWidth);
    return true;
}

} // namespace ChartParts
