// The built-in plug-ins of the chart templates. One dialog per plug-in name
// of the installation ("TimeTrend", "XYTrend", "AlarmList", "Grid",
// "Export"); each shows the pages that fit the unit's template type and
// finds the parts it edits by name (ChartParts.h). The pages write straight
// into the parts; what depends on more than one field (a table's cells, the
// data stores in the PickSave screen, their sampling) is done here after OK.
#include "inhouse/templates/ChartCompanions.h"
#include "inhouse/templates/ChartPageSetup.h"
#include "inhouse/templates/ChartParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "inhouse/templates/TemplatePlugins.h"
#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PageObjectCommonSetup.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitXYTrend.h"
#include "units/data/UnitXYTrendEx.h"
#include "units/shapes/ShapeSheet.h"
#include "units/shapes/UnitPaint.h"

#include <QObject>

#include <string_view>

#include <utility>

using namespace ChartParts;

namespace {

// Strings of the dialogs (install/English/Strings.ini, "Charts" block).
enum : int {
    // Values run on from 61600, so kCaptionExport is 61612. The table below repeats the ids as
    // plain numbers, so a name inserted in the middle would shift those after it away from their
    // English texts.
    kCaptionTimeTrend = 61600,
    kCaptionDataSampling,
    kCaptionTrendChart,
    kCaptionHistoryTable,
    kCaptionXYTrend,
    kCaptionXYDataSampling,
    kCaptionXYTrendEx,
    kCaptionAlarmList,
    kCaptionAlarmDatabaseList,
    kCaptionEventHistory,
    kCaptionGrid,
    kCaptionGridEx,
    kCaptionExport,
    kCaptionTrendData = 57783, // the template type's name
    // The count starts afresh here: kRecordSamples is 61621 and the last name, kPressedColor, is
    // 61643. The two ids after that are the address page titles declared below the table.
    kPageSettings = 61620,
    kRecordSamples,
    kSamplingPeriod,
    kSamplesKept,
    kRows,
    kColumns,
    kTitleText,
    kMessageText,
    kFileName,
    kDataStore,
    kKeyCaption,
    kCurveColor,
    kGridColor,
    kBackgroundColor,
    kAxisColor,
    kFrameColor,
    kLineColor,
    kPointColor,
    kTextColor,
    kStorage,
    kMarkerSize,
    kLineWidth,
    kReleasedColor,
    kPressedColor,
};

// The English texts, for a language library that lacks the strings.
constexpr std::pair<int, const char*> kEnglish[] = {
    {61600, "Time Trend"},
    {61601, "Data Sampling"},
    {61602, "Trend Chart"},
    {61603, "History Data Table"},
    {61604, "XY Trend"},
    {61605, "XY Trend Data Sampling"},
    {61606, "XY Trend (Extended)"},
    {61607, "Alarm List"},
    {61608, "Alarm Database List"},
    {61609, "Event History"},
    {61610, "Grid"},
    {61611, "Grid (Extended)"},
    {61612, "Export Sampled Data"},
    {57783, "Trend Data"},
    {61620, "Settings"},
    {61621, "Record the samples in the data store"},
    {61622, "Sampling period (0.1 s)"},
    {61623, "Samples kept"},
    {61624, "Rows"},
    {61625, "Columns"},
    {61626, "Title"},
    {61627, "Message"},
    {61628, "File name"},
    {61629, "Data store number"},
    {61630, "Caption"},
    {61631, "Curve colour"},
    {61632, "Grid colour"},
    {61633, "Background colour"},
    {61634, "Axis colour"},
    {61635, "Frame colour"},
    {61636, "Line colour"},
    {61637, "Point colour"},
    {61638, "Text colour"},
    {61639, "Sample storage (2^n bytes)"},
    {61640, "Marker size"},
    {61641, "Line width"},
    {61642, "Released colour"},
    {61643, "Pressed colour"},
    {61644, "X Address"},
    {61645, "Y Address"},
};

// Titles of the address pages of an XY curve's sources.
constexpr int kXAddress = 61644;
constexpr int kYAddress = 61645;

// Looks a dialog string up in the language library first and falls back to the English table. An
// id found in neither gives an empty QString, so a new id needs its row in kEnglish to be sure of
// a text.
QString Text(int id)
{
    const std::string text = UnitServices().LoadString(id);
    if (!text.empty())
        return CCodePage::ToQString(text);
    for (const auto& [key, english] : kEnglish)
        if (key == id)
            return QString::fromLatin1(english);
    return QString();
}

// The template type is the low 16 bits of the code; whatever stands above them is dropped. A code
// of 0x10026 gives type 0x26, which is 38.
int TypeOf(const CUnit& unit) { return unit.m_templateCode & 0xFFFF; }

int CaptionOf(int type)
{
    switch (type) {
    case kTimeTrend: return kCaptionTimeTrend;
    case kDataSampling: return kCaptionDataSampling;
    case kTrendData: return kCaptionTrendData;
    case kTrendChart: return kCaptionTrendChart;
    case kHistoryTable: return kCaptionHistoryTable;
    case kXYTrend: return kCaptionXYTrend;
    case kXYTrendPickSave: return kCaptionXYDataSampling;
    case kXYTrendEx: return kCaptionXYTrendEx;
    case kAlarmList: return kCaptionAlarmList;
    case kAlarmDatabaseList: return kCaptionAlarmDatabaseList;
    case kEventHistory: return kCaptionEventHistory;
    case kGrid: return kCaptionGrid;
    case kGridEx: return kCaptionGridEx;
    case kExportSampled: return kCaptionExport;
    // A type without a caption of its own still gets a titled sheet, under the general "Settings"
    // text.
    default: return kPageSettings;
    }
}

// Null means either that no part has the name or that the part found is of another class. Callers
// test the result and leave out the rows of that part.
template <typename T> T* Part(CUnit& root, const char* name) { return dynamic_cast<T*>(FindTemplatePart(root, name)); }

// One template unit's dialog: the pages are gathered first, the sheet runs,
// and on OK the work that spans several parts is done.
class CChartDialog
{
public:
    // Keeps a reference to the unit and the pointer to the list, so both have to outlive the
    // dialog. A null pickSave means the sheet was opened without the PickSave screen. The settings
    // and colour pages are created here but join the request only in Run, once it is known whether
    // they hold anything.
    CChartDialog(CUnit& unit, ChartCompanions::UnitList* pickSave, CWnd* parent)
        : m_unit(unit), m_pickSave(pickSave), m_type(TypeOf(unit))
    {
        m_request.sheet = "CChartTemplate";
        m_request.caption = Text(CaptionOf(m_type));
        m_request.subject = &unit;
        // The cast leaves the owner null when the parent is null or is not a QObject.
        m_request.owner = dynamic_cast<QObject*>(parent);
        m_settings = std::make_shared<SPageChartTemplateSetup>();
        m_settings->caption = Text(kPageSettings);
        m_colors = std::make_shared<SPageColorCommonSetup>();
        m_colors->SetColorTable(AppServices().GetPanelIniPath());
    }

    // The address page of a variable part, when the unit has it.
    void Address(const char* name, CUnit* root = nullptr)
    {
        // A root narrows the search to one part's own tree, as the trend chart does with its
        // curve; without one the whole unit is searched.
        CUnit* var = FindTemplatePart(root ? *root : m_unit, name);
        if (!var)
            return;
        auto setup = std::make_shared<SPageObjectCommonSetup>(SPageObjectCommonSetup::All(var));
        // An XY curve's two sources each have their page.
        if (std::string_view(name) == kXSource || std::string_view(name) == kYSource)
            setup->title = Text(std::string_view(name) == kXSource ? kXAddress : kYAddress).toStdString();
        // Address pages join the request at once, so they stand before the pages Run adds, in the
        // order of the Address calls.
        m_request.AddPage("CPageObjectCommon", std::move(setup));
    }
    // Takes the string id of the label and the field to edit. A null field adds no row, which lets
    // callers pass the result of FillOf or TextColorOf unchecked. The field is edited through its
    // pointer, so it must stay in place until Run is done.
    void Color(int name, uint32_t* field)
    {
        if (field)
            m_colors->AddItem(Text(name), field, 1);
    }
    SPageChartTemplateSetup& Settings() { return *m_settings; }

    // The rows and columns of the table part; re-laid out after OK when changed.
    void TableCells(bool heading)
    {
        // Without a table part m_table stays null, no rows are added and Run skips the layout.
        m_table = Part<CUnitTable>(m_unit, kTable);
        if (!m_table)
            return;
        m_heading = heading;
        // The page edits these copies and not the table, because the counts must not change
        // without the cells. Run compares the copies with the table to see whether a new layout is
        // due.
        m_rows = m_table->m_rowCount;
        m_columns = m_table->m_columnCount;
        // The line colour belongs to many cells, so it too is edited as one copy and handed to
        // LayOutCells. The old value is kept because the table has no single field to compare
        // with.
        m_lineColor = LineColorOf(*m_table);
        m_oldLineColor = m_lineColor;
        m_settings->AddNumber(Text(kRows), &m_rows, 1, kMaxCells);
        m_settings->AddNumber(Text(kColumns), &m_columns, 1, kMaxCells);
        Color(kLineColor, &m_lineColor);
    }

    // The sampling of the unit's data store: its own record action for a
    // data store, the store in the PickSave screen for a view. A view shown
    // without the PickSave screen has no store to take a sampling typed: it
    // shows none rather than taking numbers it would drop. A view that keeps
    // data only when its check row `recordCheck` is checked takes a sampling
    // typed only with that row checked.
    void Sampling(int recordCheck = -1)
    {
        // A data store is its own source of the sampling. For a view the pointer starts out null
        // and is looked up in the PickSave list below.
        CUnit* store = IsStore() ? &m_unit : nullptr;
        if (!store && !m_pickSave)
            return;
        if (!store && m_pickSave && ChartCompanions::Records(m_unit)) {
            const std::vector<CUnit*> stores = ChartCompanions::StoresOf(m_unit, *m_pickSave);
            // The first store speaks for all of them on the page; Run later writes a changed
            // sampling to each store of the view.
            store = stores.empty() ? nullptr : stores.front();
        }
        // With no store yet, as when the view is not recording, the page starts from the default
        // sampling.
        m_sampling = store ? ChartCompanions::SamplingOf(*store) : ChartCompanions::SSampling{};
        // The snapshot lets Run tell a typed change from an untouched page.
        m_oldSampling = m_sampling;
        // The period counts tenths of a second, so the range 1 to 255 means 0.1 s to 25.5 s.
        // recordCheck is the index of a check row in the same settings; the default of -1 ties the
        // number to none.
        m_settings->AddNumber(Text(kSamplingPeriod), &m_sampling.period, 1, 255, recordCheck);
        m_settings->AddNumber(Text(kSamplesKept), &m_sampling.count, 1, 65535, recordCheck);
    }

    // Call this last, after the pages have been gathered. It adds the shared pages, shows the
    // sheet and, on OK, lays out the table, updates the companions and writes the sampling, in
    // that order.
    void Run()
    {
        // A settings or colour page without rows is left out. The position page is added in every
        // case, so the sheet has at least one page.
        if (!m_settings->numbers.empty() || !m_settings->checks.empty() || !m_settings->texts.empty())
            m_request.AddPage("CPageChartTemplate", m_settings);
        if (m_colors->GetFloatColorCount() > 0)
            m_request.AddPage("CPageColorCommon", m_colors);
        m_request.AddPage("CPagePosStdCommon", PositionSetupOf(m_unit));
        // Without OK the copies held in this object are dropped: table size, line colour and
        // sampling stay as they were.
        if (!CPropertySheetService::Show(m_request))
            return;
        // The cells are laid out again only for a real change. A table of 4 by 3 left at 4 by 3
        // with the same line colour keeps its cells as they are.
        if (m_table && (m_rows != m_table->m_rowCount || m_columns != m_table->m_columnCount ||
                        m_lineColor != m_oldLineColor))
            LayOutCells(*m_table, m_rows, m_columns, m_heading, m_lineColor);
        // This comes before the sampling is written, since StoresOf is asked again below and has
        // to see the list as Update leaves it. The list got before the sheet ran may no longer
        // fit.
        if (m_pickSave)
            ChartCompanions::Update(m_unit, *m_pickSave);
        // Unchanged numbers are not written. Otherwise pressing OK would give the first store's
        // sampling to other stores that differ from it.
        if (m_sampling.period != m_oldSampling.period || m_sampling.count != m_oldSampling.count) {
            if (IsStore())
                ChartCompanions::SetSampling(m_unit, m_sampling);
            else if (m_pickSave && ChartCompanions::Records(m_unit))
                for (CUnit* store : ChartCompanions::StoresOf(m_unit, *m_pickSave))
                    ChartCompanions::SetSampling(*store, m_sampling);
        }
    }

private:
    // Decides both where Sampling reads from and where Run writes to. A new type that samples into
    // itself has to be listed here, or it is handled as a view.
    bool IsStore() const { return m_type == kDataSampling || m_type == kTrendData || m_type == kXYTrendPickSave; }

    // Takes the colour of the first painted cell as that of the whole table. Only the table's
    // direct members are searched, and 0 is the answer when none of them is painted.
    static uint32_t LineColorOf(const CUnitTable& table)
    {
        for (const auto& cell : table.m_subUnits)
            if (const auto* paint = dynamic_cast<const CUnitPaint*>(cell.get()))
                return paint->m_crLineColor;
        return 0;
    }

    CUnit& m_unit;
    // Null when the sheet was opened without the PickSave screen; each use tests it first.
    ChartCompanions::UnitList* m_pickSave;
    int m_type;
    SPropertySheetRequest m_request;
    // Shared with the request once Run has added the page, so rows may be added until then.
    std::shared_ptr<SPageChartTemplateSetup> m_settings;
    std::shared_ptr<SPageColorCommonSetup> m_colors;
    // Set by TableCells only; null tells Run that there is no table to lay out.
    CUnitTable* m_table = nullptr;
    bool m_heading = false;
    // The pages write into this and the members below through pointers, so the dialog object must
    // not be copied or moved while it is in use.
    int32_t m_rows = 0, m_columns = 0;
    uint32_t m_lineColor = 0, m_oldLineColor = 0;
    ChartCompanions::SSampling m_sampling, m_oldSampling;
};

// Points into the part itself, so an edit changes the unit directly. The result is null when the
// part is missing or not painted, and Color then adds no row.
uint32_t* FillOf(CUnit& root, const char* name)
{
    auto* paint = Part<CUnitPaint>(root, name);
    return paint ? &paint->m_crFill : nullptr;
}

// The counterpart of FillOf for the text parts.
uint32_t* TextColorOf(CUnit& root, const char* name)
{
    auto* text = Part<CUnitText>(root, name);
    return text ? &text->m_textColor : nullptr;
}

// Adds the title row only for a template that has a title text, so one call serves types with and
// without it.
void AddTitle(CChartDialog& dialog, CUnit& unit)
{
    if (auto* title = Part<CUnitText>(unit, kTitle))
        dialog.Settings().AddText(Text(kTitleText), &title->m_text, 254);
}

// ---- the five plug-ins ------------------------------------------------------------

class CChartPlugin : public ITemplatePlugin
{
public:
    // Both entry points end in the same Show. This one can pass the list of the PickSave screen,
    // which the sampling and the companion update need.
    bool HasShowPropertyWithPickSave() const override { return true; }
    void OnShowProperty(CUnit* unit, UnitList* pickSaveUnits, const char*, const char*, CWnd* parent) override
    {
        if (unit)
            Show(*unit, pickSaveUnits, parent);
    }
    bool HasShowProperty() const override { return true; }
    void OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent) override
    {
        // The null list makes Run leave the companions alone and gives a view no sampling rows.
        if (unit)
            Show(*unit, nullptr, parent);
    }

protected:
    // The unit is known to exist here, but pickSave may be null.
    virtual void Show(CUnit& unit, UnitList* pickSave, CWnd* parent) = 0;
};

// Time trend, data sampling, trend chart with its data object, and history table.
class CTimeTrendPlugin final : public CChartPlugin
{
    // The type picks the pages; the order of the calls is the order of the rows on the settings
    // and colour pages.
    void Show(CUnit& unit, UnitList* pickSave, CWnd* parent) override
    {
        CChartDialog dialog(unit, pickSave, parent);
        switch (TypeOf(unit)) {
        case kTrendChart:
            if (auto* curve = Part<CUnitTrend>(unit, kCurve)) {
                // The source is looked for inside the curve, not in the whole unit. Without a
                // curve there is no address page.
                dialog.Address(kSource, curve);
                dialog.Settings().AddNumber(Text(kStorage), &curve->m_storageExponent, 0,
                                            CUnitTrend::kMaxStorageExponent);
                dialog.Color(kCurveColor, &curve->m_curveColor);
            }
            dialog.Sampling();
            if (auto* frame = Part<CUnitPaint>(unit, kFrame))
                dialog.Color(kFrameColor, &frame->m_crLineColor);
            break;
        case kHistoryTable:
            dialog.Address(kSource);
            dialog.Sampling();
            dialog.TableCells(true);
            dialog.Color(kBackgroundColor, FillOf(unit, kFrame));
            break;
        case kDataSampling:
        case kTrendData:
            dialog.Address(kSource);
            dialog.Sampling();
            break;
        default: // the time trend
            dialog.Address(kSource);
            if (auto* pick = Part<CUnitActQueuePick>(unit, kPick)) {
                dialog.Settings().AddCheck(Text(kRecordSamples), &pick->m_noCompanion, 0, 1);
                // The index of the check row just added, so this has to follow AddCheck directly.
                // With one check in the list the index is 1 - 1 = 0, and the sampling numbers then
                // depend on that row.
                dialog.Sampling(int(dialog.Settings().checks.size()) - 1);
            } else {
                // Without the pick action there is no check row to depend on, so the sampling
                // stands by itself.
                dialog.Sampling();
            }
            if (auto* chart = Part<CUnitTimeChart>(unit, kChart)) {
                // Only the first curve's colour is offered. The test is needed because front() on
                // an empty list is undefined.
                if (!chart->m_curves.empty())
                    dialog.Color(kCurveColor, &chart->m_curves.front()->color);
                dialog.Color(kGridColor, &chart->m_gridColor);
                dialog.Color(kBackgroundColor, &chart->m_backColor);
                dialog.Color(kAxisColor, &chart->m_axisColor);
            }
            break;
        }
        dialog.Run();
    }
};

// XY trend, its data store, and the extended XY trend.
class CXYTrendPlugin final : public CChartPlugin
{
    void Show(CUnit& unit, UnitList* pickSave, CWnd* parent) override
    {
        CChartDialog dialog(unit, pickSave, parent);
        switch (TypeOf(unit)) {
        case kXYTrendEx:
            dialog.Address(kXSource);
            // The extended trend holds these values on the unit itself, not on a named part, hence
            // the cast of the unit.
            if (auto* chart = dynamic_cast<CUnitXYTrendEx*>(&unit)) {
                dialog.Settings().AddNumber(Text(kMarkerSize), &chart->m_markerHalfSize, 0, 32);
                dialog.Settings().AddNumber(Text(kLineWidth), &chart->m_lineWidth, 1, 16);
                dialog.Color(kFrameColor, &chart->m_frameColor);
                dialog.Color(kBackgroundColor, &chart->m_backColor);
                dialog.Color(kLineColor, &chart->m_lineColor);
                dialog.Color(kPointColor, &chart->m_pointColor);
            }
            break;
        case kXYTrendPickSave:
            dialog.Address(kXSource);
            dialog.Address(kYSource);
            dialog.Sampling();
            break;
        default: // the XY trend
            dialog.Address(kXSource);
            dialog.Address(kYSource);
            AddTitle(dialog, unit);
            dialog.Sampling();
            // The colour row depends on finding the curve; the title, sampling and background
            // calls around it do not.
            if (auto* curve = Part<CUnitXYTrend>(unit, kCurve))
                dialog.Color(kPointColor, &curve->m_pointColor);
            dialog.Color(kBackgroundColor, FillOf(unit, kFrame));
            break;
        }
        dialog.Run();
    }
};

// Alarm lists and the event history.
class CAlarmListPlugin final : public CChartPlugin
{
    void Show(CUnit& unit, UnitList* pickSave, CWnd* parent) override
    {
        CChartDialog dialog(unit, pickSave, parent);
        dialog.Address(kTrigger);
        AddTitle(dialog, unit);
        if (auto* message = Part<CUnitText>(unit, kMessage))
            dialog.Settings().AddText(Text(kMessageText), &message->m_text, 254);
        // The event history has both a sampling and a table, the alarm database list has only a
        // table, and other types get neither.
        if (TypeOf(unit) == kEventHistory) {
            dialog.Sampling();
            dialog.TableCells(true);
        } else if (TypeOf(unit) == kAlarmDatabaseList) {
            dialog.TableCells(true);
        }
        dialog.Color(kTextColor, TextColorOf(unit, kMessage));
        dialog.Color(kBackgroundColor, FillOf(unit, kFrame));
        dialog.Run();
    }
};

// Edits the source address and the cells of both grid types. Only the extended grid is laid out
// with a heading.
class CGridPlugin final : public CChartPlugin
{
    void Show(CUnit& unit, UnitList* pickSave, CWnd* parent) override
    {
        CChartDialog dialog(unit, pickSave, parent);
        dialog.Address(kSource);
        dialog.TableCells(TypeOf(unit) == kGridEx);
        dialog.Run();
    }
};

// The export key: its caption, the file and data store of its export action, and the face colours
// of its two states.
class CExportPlugin final : public CChartPlugin
{
    void Show(CUnit& unit, UnitList* pickSave, CWnd* parent) override
    {
        CChartDialog dialog(unit, pickSave, parent);
        if (auto* label = Part<CUnitText>(unit, kLabel))
            dialog.Settings().AddText(Text(kKeyCaption), &label->m_text, 254);
        if (auto* action = Part<CUnitActIOExport>(unit, kExport)) {
            dialog.Settings().AddText(Text(kFileName), &action->m_text, CUnitActIO::kMaxText);
            dialog.Settings().AddNumber(Text(kDataStore), &action->m_operand, 0, 255);
        }
        // The face is the first member of the state's part. An empty part or a first member that
        // is not painted gives no colour row.
        if (CUnit* released = FindTemplatePart(unit, kReleased); released && !released->m_subUnits.empty())
            if (auto* face = dynamic_cast<CUnitPaint*>(released->m_subUnits.front().get()))
                dialog.Color(kReleasedColor, &face->m_crFill);
        if (CUnit* pressed = FindTemplatePart(unit, kPressed); pressed && !pressed->m_subUnits.empty())
            if (auto* face = dynamic_cast<CUnitPaint*>(pressed->m_subUnits.front().get()))
                dialog.Color(kPressedColor, &face->m_crFill);
        dialog.Color(kTextColor, TextColorOf(unit, kLabel));
        dialog.Run();
    }
};

// Registers a factory and not an object: each call of it makes a new plug-in. The lambda names the
// base pointer type so that its result is that of the interface and not of T.
template <typename T> void Install(const char* name)
{
    CTemplatePluginRegistry::RegisterBuiltIn(name, [] { return std::unique_ptr<ITemplatePlugin>(std::make_unique<T>()); });
}

} // namespace

// The names are the keys by which the templates ask for their plug-in, so they must match those of
// the installation exactly.
void InstallChartTemplatePlugins()
{
    Install<CTimeTrendPlugin>("TimeTrend");
    Install<CXYTrendPlugin>("XYTrend");
    Install<CAlarmListPlugin>("AlarmList");
    Install<CGridPlugin>("Grid");
    Install<CExportPlugin>("Export");
}
