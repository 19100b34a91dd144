#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CUnit;
class CUnitTable;
class CUnitVar;
class CUnitVarRead;

// The chart templates (trends, data sampling, XY trends, alarm lists, event
// history, grids and the export key): the names of the parts their dialogs
// edit, shared by the library's builders and the plug-ins, and the pieces
// both build (the data-store companions that a dialog adds to the PickSave
// screen, the cells of a grid).
namespace ChartParts {

// ---- template types ------------------------------------------------------------
inline constexpr int kDataSampling = 30;
inline constexpr int kTrendChart = 31;
// A trend curve's data object in the PickSave screen: the unit the trend
// chart's tool places there (key 110), found by its trend data number.
inline constexpr int kTrendData = 32;
inline constexpr int kHistoryTable = 80;
inline constexpr int kGrid = 134;
inline constexpr int kXYTrend = 138;
inline constexpr int kXYTrendPickSave = 139;
inline constexpr int kAlarmList = 143;
inline constexpr int kTimeTrend = 144;
inline constexpr int kXYTrendEx = 149;
inline constexpr int kGridEx = 150;
inline constexpr int kEventHistory = 151;
inline constexpr int kEventPickSave = 152;
inline constexpr int kExportSampled = 154;
inline constexpr int kAlarmDatabaseList = 162;

// The version of the templates and of the companions the dialogs make.
inline constexpr int kVersion = 1;
int32_t TemplateCode(int type);

// ---- part names (CUnit::m_name) -------------------------------------------------
inline constexpr const char* kSource = "Source";   // READ: the value shown or sampled
inline constexpr const char* kXSource = "XSource"; // READ: an XY curve's X value
inline constexpr const char* kYSource = "YSource"; // READ: an XY curve's Y value
inline constexpr const char* kTrigger = "Trigger"; // READ bit: an alarm's or event's trigger
inline constexpr const char* kPick = "Pick";       // queue pick: what a view reads from its data store
inline constexpr const char* kRecord = "Record";   // queue record: what a data store samples
inline constexpr const char* kXRecord = "XRecord";
inline constexpr const char* kYRecord = "YRecord";
inline constexpr const char* kChart = "Chart";     // time chart, trend curve or XY chart
inline constexpr const char* kCurves = "Curves";   // group of an XY trend's curves (its last member)
inline constexpr const char* kCurve = "Curve";     // the first curve
inline constexpr const char* kFrame = "Frame";     // background rectangle
inline constexpr const char* kTitle = "Title";     // heading text
inline constexpr const char* kTable = "Table";     // table of values
inline constexpr const char* kCell = "Cell";       // a table's cell text (its first, hidden member)
inline constexpr const char* kAlarm = "Alarm";     // alarm bar
inline constexpr const char* kMessage = "Message"; // the alarm's first message text
inline constexpr const char* kReleased = "Released";
inline constexpr const char* kPressed = "Pressed";
inline constexpr const char* kLabel = "Label";     // a key's caption
inline constexpr const char* kExport = "Export";   // data export action

// ---- default addresses (the panel's own areas, present on every panel) --------
inline constexpr uint32_t kSourceRegister = 300; // PSW 300 (XY: 300 and 301)
inline constexpr uint32_t kTriggerBit = 300;     // PSB 300

// A READ of the panel's word register `number` (PSW), or of its bit (PSB).
std::unique_ptr<CUnitVarRead> PanelRegister(uint32_t number);
std::unique_ptr<CUnitVarRead> PanelBit(uint32_t number);
// A READ with the address of `var`, named `name`.
std::unique_ptr<CUnitVarRead> CopyOf(const CUnitVar& var, const char* name);

// ---- data stores ------------------------------------------------------------------
// A data store (template type 30 or 152): a group whose first member, a
// queue record action named "Record", samples a variable of the group
// ("Source", an address like `source`). The store keeps no trend data
// number, so it pairs with its owner only by `linkId`.
std::unique_ptr<CUnit> DataStore(int type, const CUnitVar& source, int32_t linkId);
// The data object of a trend curve (template type 32): the sampled
// variable sits in the record action (the store's first member), its width
// the trend data `number`. It carries no link id of its own, so it is of a
// type of its own: no rule that pairs stores by link id can take it.
std::unique_ptr<CUnit> TrendDataObject(const CUnitVar& source, int32_t number);
// An XY curve's data store (template type 139): records of its X and Y
// variables; `curve` is the curve's second id; the Y record's second id 1
// keeps the samples in the first save area.
std::unique_ptr<CUnit> XYDataStore(const CUnitVar& x, const CUnitVar& y, int32_t linkId, int32_t curve);

// The sampled variable of a data store, data object or XY store (the X one).
CUnitVar* StoredVariable(CUnit& store);

// ---- grids --------------------------------------------------------------------------
// Gives `table` rows x columns cells over its rectangle: the hidden first
// member "Cell" (kept when there is one) and a framed rectangle per cell,
// with a heading row of texts when `heading`. False (nothing changed) for
// counts outside 1 .. kMaxCells each.
inline constexpr int kMaxCells = 32;
bool LayOutCells(CUnitTable& table, int rows, int columns, bool heading, uint32_t lineColor);

} // namespace ChartParts
