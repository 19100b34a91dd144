// The chart templates: trends with their data sampling, XY trends, alarm
// lists, event history, grids and the key that exports sampled data. Each is
// an ordinary tree of the program's unit classes; the parts a dialog edits
// carry the names of inhouse/templates/ChartParts.h. Views that keep their
// data in the PickSave screen (time trend, trend chart, history table, XY
// trend, event history) get their data store there from their dialog; a
// trend chart gets its data object (type 32) when it is placed.
#include "app/templates/TemplateFamilies.h"

#include "inhouse/templates/ChartParts.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitXYTrend.h"
#include "units/data/UnitXYTrendEx.h"
#include "units/shapes/UnitPaintRect.h"

#include "platform/GdiTypes.h"

using namespace ChartParts;

namespace {

constexpr uint32_t kBlack = RGB(0, 0, 0);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kBlue = RGB(0, 0, 255);
constexpr uint32_t kRed = RGB(255, 0, 0);
constexpr uint32_t kGrey = RGB(192, 192, 192);
constexpr int kTitleHeight = 20;

template <typename T> std::unique_ptr<T> Placed(const char* name, int x, int y, int width, int height)
{
    auto unit = std::make_unique<T>();
    if (name)
        unit->m_name = name;
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->CommitGeometry();
    return unit;
}

std::unique_ptr<CUnitPaintRect> Rect(const char* name, int x, int y, int width, int height, uint32_t fill,
                                     uint32_t line = kBlack)
{
    auto rect = Placed<CUnitPaintRect>(name, x, y, width, height);
    rect->m_crFill = fill;
    rect->m_crLineColor = line;
    return rect;
}

std::unique_ptr<CUnitText> Text(const char* name, const char* text, int x, int y, int width, int height,
                                uint32_t color = kBlack)
{
    auto unit = Placed<CUnitText>(name, x, y, width, height);
    unit->m_text = text;
    unit->m_textColor = color;
    unit->m_backColor = kWhite; // not the panel's palette: the file is the same for every panel
    unit->m_transparent = 1;
    return unit;
}

std::unique_ptr<CUnitGroup> Root(int width, int height)
{
    return Placed<CUnitGroup>(nullptr, 0, 0, width, height);
}

// The queue pick through which a view reads its data store; it is run, not
// drawn, and keeps no data store until the dialog gives it one.
std::unique_ptr<CUnitActQueuePick> Pick(CUnit* source)
{
    auto pick = Placed<CUnitActQueuePick>(kPick, 0, 0, 30, 16);
    pick->m_display = 0;
    pick->m_bindOperand.variable = source;
    pick->m_noCompanion = 1;
    return pick;
}

// The root of a view that reads its data store: the sampled panel register
// and, first among the members, the pick that reads the store.
std::unique_ptr<CUnitGroup> PickingRoot(int width, int height)
{
    auto root = Root(width, height);
    root->m_linkId = 1;
    root->m_linkId2 = 1;
    CUnit* source = root->AddVariable(PanelRegister(kSourceRegister));
    source->m_name = kSource;
    root->AddSubUnit(Pick(source));
    return root;
}

std::unique_ptr<CUnit> TimeTrend()
{
    auto root = PickingRoot(240, 140);
    auto chart = Placed<CUnitTimeChart>(kChart, 0, 0, 240, 140);
    chart->m_gridColor = kGrey;
    chart->m_backColor = kWhite;
    chart->m_axisColor = kBlack;
    chart->AddCurve(kBlue, false);
    root->AddSubUnit(std::move(chart));
    return root;
}

// The curve is the first member: placing the chart gives the first
// member's first variable the trend data number that the data object placed
// beside it in the PickSave screen (key 110) carries too. The frame, drawn
// after it, is an outline only so that it does not hide the curve.
std::unique_ptr<CUnit> TrendChart()
{
    auto root = Root(240, 140);
    auto curve = Placed<CUnitTrend>(kCurve, 0, 0, 240, 140);
    curve->m_curveColor = kBlue;
    curve->m_storageExponent = 8;
    curve->m_linkId = 1;
    CUnit* source = curve->AddVariable(PanelRegister(kSourceRegister));
    source->m_name = kSource;
    source->m_width = 0; // the trend data number
    root->AddSubUnit(std::move(curve));
    auto frame = Rect(kFrame, 0, 0, 240, 140, kWhite);
    frame->m_bFillOn = 0;
    root->AddSubUnit(std::move(frame));
    return root;
}

std::unique_ptr<CUnitTable> Table(int x, int y, int width, int height, int rows, int columns, bool heading)
{
    auto table = Placed<CUnitTable>(kTable, x, y, width, height);
    LayOutCells(*table, rows, columns, heading, kBlack);
    return table;
}

std::unique_ptr<CUnit> HistoryTable()
{
    auto root = PickingRoot(240, 120);
    root->AddSubUnit(Rect(kFrame, 0, 0, 240, 120, kWhite));
    root->AddSubUnit(Table(0, 0, 240, 120, 6, 2, true));
    return root;
}

std::unique_ptr<CUnit> XYTrend()
{
    auto root = Root(200, 140);
    root->m_linkId = 1;
    root->AddSubUnit(Rect(kFrame, 0, 0, 200, 140, kWhite));
    root->AddSubUnit(Text(kTitle, "XY", 4, 2, 40, 16));
    root->AddSubUnit(Text(nullptr, "0", 4, 122, 30, 16));
    root->AddSubUnit(Text(nullptr, "100", 166, 122, 30, 16));
    root->AddSubUnit(Text(nullptr, "100", 166, 2, 30, 16));
    root->AddSubUnit(Text(nullptr, "X", 92, 122, 16, 16));
    // The curves are the last member (the seventh); each has a link id and
    // its number as second id, which its data store carries too.
    auto curves = Root(200, 140);
    curves->m_name = kCurves;
    auto curve = Placed<CUnitXYTrend>(kCurve, 0, 0, 200, 140);
    curve->m_pointColor = kBlue;
    curve->m_linkId = 1;
    curve->m_linkId2 = 1;
    CUnit* x = curve->AddVariable(PanelRegister(kSourceRegister));
    x->m_name = kXSource;
    CUnit* y = curve->AddVariable(PanelRegister(kSourceRegister + 1));
    y->m_name = kYSource;
    curve->m_bindSetting1.variable = x;
    curve->m_bindSetting2.variable = y;
    curves->AddSubUnit(std::move(curve));
    root->AddSubUnit(std::move(curves));
    return root;
}

std::unique_ptr<CUnit> XYTrendEx()
{
    auto chart = Placed<CUnitXYTrendEx>(kChart, 0, 0, 200, 140);
    chart->m_lineColor = kBlue;
    chart->m_pointColor = kRed;
    chart->m_hollow = 0;
    CUnit* x = chart->AddVariable(PanelRegister(kSourceRegister));
    x->m_name = kXSource;
    chart->m_bind11.variable = x;
    return chart;
}

std::unique_ptr<CUnitAlarm> Alarm(int y, int width)
{
    auto alarm = Placed<CUnitAlarm>(kAlarm, 0, y, width, kTitleHeight);
    CUnit* trigger = alarm->AddVariable(PanelBit(kTriggerBit));
    trigger->m_name = kTrigger;
    alarm->AddSubUnit(Text(kMessage, "Alarm 1", 2, y + 2, width - 4, kTitleHeight - 4, kRed));
    alarm->m_messages.emplace_back();
    alarm->m_messages.back().unitCount = 1;
    alarm->m_messages.back().binding->variable = trigger;
    return alarm;
}

std::unique_ptr<CUnit> AlarmList(bool database)
{
    const int height = database ? 140 : 100;
    auto root = Root(240, height);
    root->AddSubUnit(Rect(kFrame, 0, 0, 240, height, kWhite));
    root->AddSubUnit(Text(kTitle, database ? "Alarm Records" : "Alarms", 4, 2, 200, 16));
    root->AddSubUnit(Alarm(kTitleHeight, 240));
    if (database)
        root->AddSubUnit(Table(0, 2 * kTitleHeight, 240, height - 2 * kTitleHeight, 5, 3, true));
    return root;
}

std::unique_ptr<CUnit> EventHistory()
{
    auto root = Root(240, 120);
    root->m_linkId = 1;
    root->m_linkId2 = 1;
    CUnit* trigger = root->AddVariable(PanelBit(kTriggerBit));
    trigger->m_name = kTrigger;
    root->AddSubUnit(Rect(kFrame, 0, 0, 240, 120, kWhite));
    root->AddSubUnit(Text(kTitle, "Events", 4, 2, 200, 16));
    root->AddSubUnit(Table(0, kTitleHeight, 240, 120 - kTitleHeight, 5, 3, true));
    return root;
}

// The table in a group: a table opens its own sheet, the group the template's.
std::unique_ptr<CUnit> Grid(bool heading)
{
    const int height = heading ? 100 : 80;
    auto table = Table(0, 0, 180, height, heading ? 5 : 4, 3, heading);
    CUnit* source = table->AddVariable(PanelRegister(kSourceRegister));
    source->m_name = kSource;
    table->m_bindCellValue.variable = source;
    auto root = Root(180, height);
    root->AddSubUnit(std::move(table));
    return root;
}

// A key face: its rectangle and its caption.
std::unique_ptr<CUnit> KeyFace(const char* name, uint32_t fill, const char* label)
{
    auto face = Root(80, 30);
    face->m_name = name;
    face->AddSubUnit(Rect(nullptr, 0, 0, 80, 30, fill));
    face->AddSubUnit(Text(label, "Export", 4, 7, 72, 16));
    return face;
}

std::unique_ptr<CUnit> ExportKey()
{
    auto key = Placed<CUnitKey>(nullptr, 0, 0, 80, 30);
    // Colours every panel shows as they are (a shape's colour is fitted to
    // the panel's when it is read).
    key->AddSubUnit(KeyFace(kReleased, RGB(0, 255, 255), kLabel));
    key->AddSubUnit(KeyFace(kPressed, RGB(0, 0, 255), nullptr));
    key->AddSubUnit(std::make_unique<CUnitNop>());
    auto action = Placed<CUnitActIOExport>(kExport, 0, 0, 30, 16);
    action->m_display = 0;
    action->m_operand = 1;   // the data store exported
    action->m_text = "data"; // the file written
    key->AddSubUnit(std::move(action));
    return key;
}

} // namespace

std::unique_ptr<CUnit> BuildChartTemplate(unsigned type)
{
    switch (int(type)) {
    case kTimeTrend: return TimeTrend();
    case kDataSampling: return DataStore(kDataSampling, *PanelRegister(kSourceRegister), 0);
    case kTrendChart: return TrendChart();
    case kTrendData: return TrendDataObject(*PanelRegister(kSourceRegister), 0);
    case kHistoryTable: return HistoryTable();
    case kXYTrend: return XYTrend();
    case kXYTrendPickSave:
        return XYDataStore(*PanelRegister(kSourceRegister), *PanelRegister(kSourceRegister + 1), 0, 1);
    case kXYTrendEx: return XYTrendEx();
    case kAlarmList: return AlarmList(false);
    case kAlarmDatabaseList: return AlarmList(true);
    case kEventHistory: return EventHistory();
    case kGrid: return Grid(false);
    case kGridEx: return Grid(true);
    case kExportSampled: return ExportKey();
    default: return nullptr;
    }
}
