/*
 * Builds, pastes, edits and removes the alarm and print windows together with the entry units that
 * open them. A creation loads templates into local owners, finds the units to be numbered by their
 * position in the template, runs the property sheet, and only then moves the window node into its
 * folder and the entry into the alarm or print screen. Raw pointers found before those moves stay
 * usable, because moving a unique_ptr does not move the object it owns. Window and entry are tied
 * together only by the window number, so both must get the same one; the properties and remove
 * functions search by it. The project nodes and the panel settings are shared state that these
 * functions read and change.
 */
#include "app/AlarmPrintWindows.h"

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/PagePrintWindowSetup.h"
#include "app/PageWarnSetup.h"
#include "app/PlacedCompanions.h"
#include "inhouse/LanguageLibrary.h"
#include "model/DeviceConfig.h"
#include "model/PageObjectCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/UnitAct.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitVar.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

constexpr int kAlarmCaption = 57696;   // also the alarm page's default name
constexpr int kPrintDefaultName = 57691;
constexpr uint32_t kWhite = 0xFFFFFF;
// Every field of a variable address except the unit's own type.
constexpr int kWholeAddress = ADDR_UNITTYPE | ADDR_OBJECTTYPE | ADDR_DATATYPE | ADDR_STATIONNO | ADDR_VIRSTANO |
                              ADDR_ISOUT | ADDR_REGNUMBER | ADDR_COMNO | ADDR_SEGVALUE;

// Returns false so that a bool function can report and leave in one statement; functions that
// return a pointer ignore the result. A null `error` drops the text.
bool FailAlarmPrintWindow(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

std::string LanguageText(int id)
{
    // The library hands out a QString, while node names are kept as code page bytes, so the text
    // is converted here.
    return CCodePage::FromQString(CLanguageLibrary::LoadString(unsigned(id)));
}

// Null for a null unit as well as for a unit of another type, so the lookups below can be nested
// without a check at each level.
CUnitAct* AsAction(CUnit* unit) { return dynamic_cast<CUnitAct*>(unit); }

// A null unit or one without members gives null, which lets calls be chained, as in
// LastOf(LastOf(first)).
CUnit* FirstOf(const CUnit* unit) { return unit && !unit->m_subUnits.empty() ? unit->m_subUnits.front().get() : nullptr; }
CUnit* LastOf(const CUnit* unit) { return unit && !unit->m_subUnits.empty() ? unit->m_subUnits.back().get() : nullptr; }

// Borrowed pointer; the node keeps the screen. Null stands for both a missing node and a node
// without a screen.
CPic* ScreenOf(const std::unique_ptr<CTreeNode>& node) { return node && node->m_pic ? node->m_pic.get() : nullptr; }

// The entry of a window number: the first unit of the screen whose number
// action (first or last member) has it as operand.
CUnit* FindEntry(CPic* screen, int number, bool lastMember)
{
    // Callers pass the result of ScreenOf() unchecked, so a project without that screen simply
    // finds no entry.
    if (!screen)
        return nullptr;
    for (const auto& unit : screen->m_units) {
        // Alarm entries carry the number in their first member and print entries in their last. A
        // unit whose member there is no action is skipped, so other units may share the screen.
        const CUnitAct* action = AsAction(lastMember ? LastOf(unit.get()) : FirstOf(unit.get()));
        if (action && action->m_operand == number)
            return unit.get();
    }
    return nullptr;
}

void RemoveEntry(CPic* screen, CUnit* entry)
{
    if (!screen || !entry)
        return;
    // The selection must go while the unit still exists, since an open editor could otherwise keep
    // pointing at a deleted unit. The hook is optional and is tested before the call.
    if (screen->m_openView && ScreenEnvironment().releaseEditorSelection)
        ScreenEnvironment().releaseEditorSelection(*screen);
    // Matching is by address, not by number, so one unit at most is removed. Erasing destroys it,
    // and `entry` must not be used afterwards.
    auto& units = screen->m_units;
    units.erase(std::remove_if(units.begin(), units.end(),
                               [entry](const std::unique_ptr<CUnit>& u) { return u.get() == entry; }),
                units.end());
}

std::unique_ptr<CTreeNode> NewWindowNode(uint32_t background)
{
    auto node = std::make_unique<CTreeNode>();
    auto pic = std::make_unique<CPic>();
    // The background is set before the template is loaded into the screen.
    pic->m_background = background;
    node->SetScreen(std::move(pic));
    return node;
}

// The two-page sheet without an Apply button.
bool RunSheet(const QString& caption, CUnit* trigger, const std::string& page,
              std::shared_ptr<const SPropertyPageSetup> setup, QObject* owner)
{
    // Both pages work on objects of the caller: the address page on `trigger`, the window page on
    // the values its setup points to. The callers read those values as soon as Show() returns, and
    // take false as Cancel.
    SPropertySheetRequest request;
    request.sheet = "CNoApplySheet";
    request.caption = caption;
    request.applyButton = false;
    request.owner = owner;
    request.subject = trigger;
    auto address = std::make_shared<SPageObjectCommonSetup>();
    address->AddItem(20, 10);
    address->AddStation(0);
    address->AddObject(0);
    address->SetVar(0, trigger);
    // The order of the AddPage calls puts the address page first and the window's own page second.
    request.AddPage("CPageObjectCommon", address);
    request.AddPage(page, std::move(setup));
    return CPropertySheetService::Show(request);
}

bool IsRbPanel()
{
    // The letters may stand anywhere in the panel name. The answer decides how deep
    // AlarmNumberAction() looks for the number.
    const std::string name = DeviceConfig().g_Panel.GetName();
    return name.find("RB") != std::string::npos || name.find("Rb") != std::string::npos ||
           name.find("rb") != std::string::npos;
}

std::optional<std::string> TextOrNone(const std::string& text)
{
    // An empty text from the sheet becomes "no value", the reverse of the value_or() that fills
    // the sheet.
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

} // namespace

// Relies on the children being in ascending order. With 61001, 61002 and 61004 in the folder and
// `first` 61001, the run ends at index 1, so the result is number 61003, index 2 and 61002 as
// previous. If the folder starts at 61002, the result is 61001 at index 0 without a previous
// window.
CAlarmPrintWindows::SPlace CAlarmPrintWindows::NextNumber(const CTreeNode& folder, int first)
{
    SPlace place;
    place.number = first;
    const auto& children = folder.m_children;
    // A child without a screen counts as -1.
    auto numberOf = [](const CTreeNode* node) { return node && node->m_pic ? node->m_pic->m_number : -1; };
    if (children.empty() || numberOf(children.front().get()) > first)
        return place;
    size_t last = 0;
    // Stops at the first gap, so the number of a deleted window in the middle is used again before
    // the list grows at its end.
    while (last + 1 < children.size() && numberOf(children[last + 1].get()) == numberOf(children[last].get()) + 1)
        ++last;
    place.number = numberOf(children[last].get()) + 1;
    place.index = last + 1;
    place.previous = children[last].get();
    return place;
}

CUnit* CAlarmPrintWindows::FindAlarmEntry(int number) { return FindEntry(ScreenOf(ProjectNodes().AlarmNode), number, false); }

CUnit* CAlarmPrintWindows::FindPrintEntry(int number) { return FindEntry(ScreenOf(ProjectNodes().PrintNode), number, true); }

// Null when the entry has no variable or its variable 0 is not an action. Callers store the
// interval directly in the operand of the unit returned.
CUnitAct* CAlarmPrintWindows::AlarmInterval(CUnit& entry)
{
    return entry.m_vars.empty() ? nullptr : AsAction(entry.m_vars.front().get());
}

// Goes through AlarmInterval(), because the trigger hangs below the interval action: entry,
// variable 0, variable 0. A missing level gives null.
CUnit* CAlarmPrintWindows::AlarmTrigger(CUnit& entry)
{
    CUnitAct* interval = AlarmInterval(entry);
    return interval && !interval->m_vars.empty() ? interval->m_vars.front().get() : nullptr;
}

// The same two steps as for an alarm entry, but the unit in between may be of any type, since
// nothing is stored in it.
CUnit* CAlarmPrintWindows::PrintTrigger(CUnit& entry)
{
    CUnit* holder = entry.m_vars.empty() ? nullptr : entry.m_vars.front().get();
    return holder && !holder->m_vars.empty() ? holder->m_vars.front().get() : nullptr;
}

// Starts from the last top-level unit, so a unit appended to the window after it would hide the
// number. The normal path is last unit, last member; on an RB panel it is last unit, first member,
// last member of that.
CUnitAct* CAlarmPrintWindows::AlarmNumberAction(CPic& window, bool rbPanel)
{
    CUnit* last = window.m_units.empty() ? nullptr : window.m_units.back().get();
    return AsAction(LastOf(rbPanel ? FirstOf(last) : last));
}

// Follows first unit, first member, first member of that. It does not look at the hidden flag,
// which NewPrintWindow() sets only after this lookup; PrintGroup() needs that flag and serves
// windows already in use.
CUnitPrint* CAlarmPrintWindows::NewPrintUnit(CPic& window)
{
    CUnit* first = window.m_units.empty() ? nullptr : window.m_units.front().get();
    return dynamic_cast<CUnitPrint*>(FirstOf(FirstOf(first)));
}

// Takes the last member at both levels below the first top-level unit. In a group with one member
// this is the same member that NewPrintUnit() enters, read from its other end.
CUnitAct* CAlarmPrintWindows::PrintNumberAction(CPic& window)
{
    CUnit* first = window.m_units.empty() ? nullptr : window.m_units.front().get();
    return AsAction(LastOf(LastOf(first)));
}

CUnit* CAlarmPrintWindows::PrintGroup(CPic& window, CUnitPrint** printUnit)
{
    for (const auto& unit : window.m_units) {
        // Bit 0 is the hidden flag that NewPrintWindow() sets on the top-level units. Testing for
        // exactly one member also makes the front() below valid.
        if (!(unit->m_flags & 1) || unit->m_subUnits.size() != 1)
            continue;
        const CUnit& member = *unit->m_subUnits.front();
        // The size is tested before front() is read, so a member without units of its own is
        // passed over.
        auto* print = member.m_subUnits.size() == 2 ? dynamic_cast<CUnitPrint*>(member.m_subUnits.front().get()) : nullptr;
        if (print) {
            // Written only on success; a caller's pointer keeps its old value when no group is
            // found.
            if (printUnit)
                *printUnit = print;
            return unit.get();
        }
    }
    return nullptr;
}

// Works with the size of the window, not of the entry: on an 800 x 480 panel a 400 x 300 window
// gives the target (200, 90). A window larger than the panel gives a negative corner. The caller
// must therefore settle the window size first.
void CAlarmPrintWindows::CenterEntry(CUnit& entry, int width, int height)
{
    const SPanelSettings& panel = PanelSettings();
    const QPoint target((panel.g_PanelWidth - width) / 2, (panel.g_PanelHeight - height) / 2);
    // From the committed corner, so the entry lands exactly on the target.
    entry.TrackMove(nullptr, QPoint(entry.m_savedX, entry.m_savedY), target);
    // Makes the new corner the committed one, from which the next centring starts.
    entry.CommitGeometry();
}

// Reads the template's name from the panel ini, puts the current language into it and adds the
// .dvt extension. The caller owns the unit, which belongs to no screen yet, so dropping it undoes
// the load.
std::unique_ptr<CUnit> CAlarmPrintWindows::LoadEntryTemplate(const char* key, std::string* error)
{
    const std::string panelIni = DisplayApp().GetPanelIniPath();
    const std::string value =
        panelIni.empty() ? std::string()
                         : CDisplayApp::ReplaceLanguage(DisplayApp().ReadIniString("UnitTempPath", key, "", panelIni),
                                                        AppState().languageName);
    // Covers both a panel without an ini path and an ini without the key.
    if (value.empty()) {
        FailAlarmPrintWindow(error, std::string("the panel names no unit template ") + key);
        return nullptr;
    }
    const std::string file = DisplayApp().ProgramFile(value + ".dvt");
    std::string why;
    // An empty path means that the name could not be mapped to a file. The loader is then not
    // called, `why` stays empty and the message ends after the file name.
    std::unique_ptr<CUnit> unit = file.empty() ? nullptr : DisplayApp().LoadUnitTemplateFile(file, &why);
    if (!unit)
        FailAlarmPrintWindow(error, "the unit template " + value + ".dvt cannot be read" + (why.empty() ? "" : ": " + why));
    return unit;
}

// Finds its file as LoadEntryTemplate() does, but from another ini section and with .stp. It fills
// a screen the caller already owns, so any lookup of units in that screen has to come after this
// call.
bool CAlarmPrintWindows::LoadScreenTemplate(CPic& screen, const char* key, std::string* error)
{
    const std::string panelIni = DisplayApp().GetPanelIniPath();
    const std::string value =
        panelIni.empty() ? std::string()
                         : CDisplayApp::ReplaceLanguage(DisplayApp().ReadIniString("EtcTempPath", key, "", panelIni),
                                                        AppState().languageName);
    if (value.empty())
        return FailAlarmPrintWindow(error, std::string("the panel names no screen template ") + key);
    const std::string file = DisplayApp().ProgramFile(value + ".stp");
    QFile f(QFile::decodeName(file.c_str()));
    // The empty path is tested first, so that no file without a name is opened.
    if (file.empty() || !f.open(QIODevice::ReadOnly))
        return FailAlarmPrintWindow(error, "the screen template " + value + ".stp cannot be opened");
    const QByteArray all = f.readAll();
    std::string why;
    if (!screen.LoadTemplateBytes(std::vector<uint8_t>(all.begin(), all.end()), &why))
        return FailAlarmPrintWindow(error, "the screen template " + value + ".stp cannot be read: " + why);
    return true;
}

namespace {

// What an alarm window needs besides its screen: the entry unit for the alarm
// screen, the units that carry its number, its interval and its trigger, and
// the place of the next window, whose trigger follows the one before it.
struct SAlarmParts
{
    // Owns the units that entryNumber, interval and trigger point into. Moving it into the alarm
    // screen leaves those pointers valid; dropping it ends them.
    std::unique_ptr<CUnit> entry;
    // The one pointer here that leads into the window's own screen, so it lives as long as the
    // window node does.
    CUnitAct* numberAction = nullptr;
    CUnitAct* entryNumber = nullptr;
    CUnitAct* interval = nullptr;
    CUnit* trigger = nullptr;
    CAlarmPrintWindows::SPlace place;
};

// Shared by creating and pasting. The window's units must already be loaded, since the number
// action is looked up in them. Nothing is added to the project here; all results stay in `parts`
// until PlaceAlarmWindow().
bool PrepareAlarmParts(CPic& screen, SAlarmParts& parts, std::string* error)
{
    SProjectNodes& nodes = ProjectNodes();
    if (!nodes.AlarmWindowFolder || !ScreenOf(nodes.AlarmNode))
        return FailAlarmPrintWindow(error, "the project has no alarm screen");
    parts.entry = CAlarmPrintWindows::LoadEntryTemplate("TempName18", error);
    if (!parts.entry)
        return false;
    parts.numberAction = CAlarmPrintWindows::AlarmNumberAction(screen, IsRbPanel());
    parts.entryNumber = AsAction(FirstOf(parts.entry.get()));
    parts.interval = CAlarmPrintWindows::AlarmInterval(*parts.entry);
    parts.trigger = CAlarmPrintWindows::AlarmTrigger(*parts.entry);
    // Checked together and before the sheet opens, so that PlaceAlarmWindow() can write through
    // the pointers without further tests.
    if (!parts.numberAction || !parts.entryNumber || !parts.interval || !parts.trigger)
        return FailAlarmPrintWindow(error, "the alarm window templates lack the number actions, the interval or the trigger variable");
    parts.place = CAlarmPrintWindows::NextNumber(*nodes.AlarmWindowFolder, CAlarmPrintWindows::kFirstAlarmWindow);
    const CAlarmPrintWindows::SPlace& place = parts.place;
    // Only a window that follows another has a previous one; the first window keeps the address
    // from the template.
    if (place.previous && place.previous->m_pic) {
        CUnit* previousEntry = CAlarmPrintWindows::FindAlarmEntry(place.previous->m_pic->m_number);
        auto* from = dynamic_cast<CUnitVar*>(previousEntry ? CAlarmPrintWindows::AlarmTrigger(*previousEntry) : nullptr);
        if (auto* var = dynamic_cast<CUnitVar*>(parts.trigger); var && from) {
            // Takes over the whole address of the previous trigger except its unit type and then
            // advances it once, so that neighbouring windows do not start with the same trigger.
            // If either trigger is not a CUnitVar, the template's address stays.
            var->CopyAddress(from, kWholeAddress);
            var->IncrementAddress();
        }
    }
    return true;
}

// Numbers the window, puts it into the alarm window folder and its entry
// into the alarm screen.
CTreeNode* PlaceAlarmWindow(std::unique_ptr<CTreeNode> node, SAlarmParts& parts, int interval)
{
    SProjectNodes& nodes = ProjectNodes();
    // Taken before `node` is moved away; the screen itself stays where it is, so the reference
    // still holds for the centring below.
    CPic& screen = *node->m_pic;
    // The number goes to three places: the action inside the window, the screen itself and the
    // entry. FindAlarmEntry() finds the entry through the last of these, so they must not differ.
    parts.numberAction->m_operand = parts.place.number;
    screen.m_number = parts.place.number;
    parts.entryNumber->m_operand = parts.place.number;
    parts.interval->m_operand = interval;
    // Saved now because `node` is null after the move; the folder owns what it points to.
    CTreeNode* raw = node.get();
    auto& children = nodes.AlarmWindowFolder->m_children;
    // The index is limited to the current size, so the insert position is never past the end of
    // the folder.
    children.insert(children.begin() + std::ptrdiff_t(std::min(parts.place.index, children.size())), std::move(node));
    CUnit* placed = ScreenOf(nodes.AlarmNode)->AddUnit(std::move(parts.entry));
    CAlarmPrintWindows::CenterEntry(*placed, screen.m_width, screen.m_height);
    return raw;
}

} // namespace

// Everything is prepared on local owners, so each return before PlaceAlarmWindow() leaves folder
// and alarm screen without a new window.
CTreeNode* CAlarmPrintWindows::NewAlarmWindow(std::string* error)
{
    std::unique_ptr<CTreeNode> node = NewWindowNode(PanelSettings().g_ProjectBackground);
    CPic& screen = *node->m_pic;
    // PrepareAlarmParts() tests the same again; testing here first avoids reading template files
    // for a project that could not take the window.
    if (!ProjectNodes().AlarmWindowFolder || !ScreenOf(ProjectNodes().AlarmNode)) {
        FailAlarmPrintWindow(error, "the project has no alarm screen");
        return nullptr;
    }
    // Must come before PrepareAlarmParts(), which searches the units this call loads.
    if (!LoadScreenTemplate(screen, "AlarmWindowName", error))
        return nullptr;
    SAlarmParts parts;
    if (!PrepareAlarmParts(screen, parts, error))
        return nullptr;

    SPageWarnSetup::SValues values;
    values.name = LanguageText(kAlarmCaption);
    values.width = screen.m_width;
    values.height = screen.m_height;
    values.interval = 0;
    // The sheet starts with the project's background, not with a colour from the loaded screen.
    values.colour = PanelSettings().g_ProjectBackground;
    auto setup = std::make_shared<SPageWarnSetup>();
    // The setup keeps only a pointer to the local values, so they must outlive the sheet; the
    // edited values are read back from them below.
    setup->values = &values;
    setup->panelWidth = PanelSettings().g_PanelWidth;
    setup->panelHeight = PanelSettings().g_PanelHeight;
    if (!RunSheet(CLanguageLibrary::LoadString(kAlarmCaption), parts.trigger, "CPageWarn", setup, nullptr))
        return nullptr; // the entry and the node go with their owners

    node->m_name = values.name;
    if (!values.text2.empty())
        node->m_text2 = values.text2;
    // The size has to be stored before PlaceAlarmWindow(), which centres the entry by it.
    screen.m_width = values.width;
    screen.m_height = values.height;
    screen.m_background = values.colour;
    // The chosen colour also becomes the project's background, so the next new alarm window is
    // offered it.
    PanelSettings().g_ProjectBackground = values.colour;
    CTreeNode* placed = PlaceAlarmWindow(std::move(node), parts, values.interval);
    // `screen` is still valid here, although its node now belongs to the folder.
    AdoptLoadedCompanions(screen);
    return placed;
}

// Runs no sheet: the copy keeps its name, size and colour, and gets a new number and a new entry.
// The node is owned by the parameter, so a failure deletes it.
CTreeNode* CAlarmPrintWindows::PasteAlarmWindow(std::unique_ptr<CTreeNode> node, std::string* error)
{
    if (!node || !node->m_pic) {
        FailAlarmPrintWindow(error, "the clipboard holds no alarm window");
        return nullptr;
    }
    SAlarmParts parts;
    if (!PrepareAlarmParts(*node->m_pic, parts, error))
        return nullptr;
    return PlaceAlarmWindow(std::move(node), parts, 0);
}

// Edits the window and its entry in place. The values go through a local copy, so the fields below
// change only after OK.
int CAlarmPrintWindows::AlarmWindowProperties(CTreeNode& node, std::string* error)
{
    CPic* screen = node.m_pic.get();
    CUnit* entry = screen ? FindAlarmEntry(screen->m_number) : nullptr;
    CUnitAct* interval = entry ? AlarmInterval(*entry) : nullptr;
    // One test for three cases: no screen, no entry with this number, or an entry whose variable 0
    // is not an action.
    if (!interval) {
        FailAlarmPrintWindow(error, "the alarm window has no entry unit in the alarm screen");
        return 0;
    }
    SPageWarnSetup::SValues values;
    values.name = node.m_name.value_or(std::string());
    values.text2 = node.m_text2.value_or(std::string());
    values.width = screen->m_width;
    values.height = screen->m_height;
    values.interval = interval->m_operand;
    values.colour = screen->m_background;
    auto setup = std::make_shared<SPageWarnSetup>();
    setup->values = &values;
    setup->panelWidth = PanelSettings().g_PanelWidth;
    setup->panelHeight = PanelSettings().g_PanelHeight;
    if (!RunSheet(CLanguageLibrary::LoadString(kAlarmCaption), AlarmTrigger(*entry), "CPageWarn", setup, nullptr))
        return 2;
    node.m_name = TextOrNone(values.name);
    node.m_text2 = TextOrNone(values.text2);
    screen->m_width = values.width;
    screen->m_height = values.height;
    screen->m_background = values.colour;
    PanelSettings().g_ProjectBackground = values.colour;
    // The size may have changed, and the entry's place depends on it.
    CenterEntry(*entry, values.width, values.height);
    interval->m_operand = values.interval;
    return 1;
}

// Unlike the alarm path, this one writes the numbers before the sheet opens. That is harmless on
// Cancel, because window and entry are still held by local owners and are deleted with them.
CTreeNode* CAlarmPrintWindows::NewPrintWindow(QObject* owner, std::string* error)
{
    SProjectNodes& nodes = ProjectNodes();
    CPic* printScreen = ScreenOf(nodes.PrintNode);
    if (!nodes.PrintWindowFolder || !printScreen) {
        FailAlarmPrintWindow(error, "the project has no print screen");
        return nullptr;
    }
    std::unique_ptr<CUnit> entry = LoadEntryTemplate("TempName23", error);
    if (!entry)
        return nullptr;
    // A print window starts on white, whatever the project's background is.
    std::unique_ptr<CTreeNode> node = NewWindowNode(kWhite);
    CPic& screen = *node->m_pic;
    if (!LoadScreenTemplate(screen, "PrintWindowName", error))
        return nullptr;
    // These lookups need the loaded screen template. The four pointers are tested together below,
    // before any of them is used.
    CUnitPrint* printUnit = NewPrintUnit(screen);
    CUnitAct* numberAction = PrintNumberAction(screen);
    CUnitAct* entryNumber = AsAction(LastOf(entry.get()));
    CUnit* trigger = PrintTrigger(*entry);
    if (!printUnit || !numberAction || !entryNumber || !trigger) {
        FailAlarmPrintWindow(error, "the print window templates lack the print unit, the number actions or the trigger variable");
        return nullptr;
    }
    // Hidden in the editor unless user mode is on.
    for (auto& unit : screen.m_units)
        unit->m_flags |= 1;
    // An empty folder gives kFirstPrintWindow at index 0; the place is kept for the insert after
    // the sheet.
    const SPlace place = NextNumber(*nodes.PrintWindowFolder, kFirstPrintWindow);
    entryNumber->m_operand = place.number;
    numberAction->m_operand = place.number;
    screen.m_number = place.number;

    SPagePrintWindowSetup::SValues values;
    values.width = screen.m_width;
    values.height = screen.m_height;
    // Offers the print option that came with the template.
    values.option = printUnit->m_printOption;
    values.name = LanguageText(kPrintDefaultName);
    auto setup = std::make_shared<SPagePrintWindowSetup>();
    setup->values = &values;
    setup->panelWidth = PanelSettings().g_PanelWidth;
    setup->panelHeight = PanelSettings().g_PanelHeight;
    if (!RunSheet("Print", trigger, "CPagePrintWindow", setup, owner))
        return nullptr;

    node->m_name = values.name;
    if (!values.text2.empty())
        node->m_text2 = values.text2;
    // Window and print unit get the same size, and they get it before PlacePrintWindow() reads it
    // for the centring.
    screen.m_width = values.width;
    screen.m_height = values.height;
    printUnit->m_width = values.width;
    printUnit->m_height = values.height;
    // A negative option means no choice, and the template's option stays.
    if (values.option >= 0)
        printUnit->m_printOption = values.option;

    CTreeNode* placed = PlacePrintWindow(std::move(node), std::move(entry), place);
    AdoptLoadedCompanions(screen);
    return placed;
}

// Checks the project, the copied window and the entry template in turn before it writes a number.
// Name, size and print option of the copy stay as they were copied.
CTreeNode* CAlarmPrintWindows::PastePrintWindow(std::unique_ptr<CTreeNode> node, std::string* error)
{
    SProjectNodes& nodes = ProjectNodes();
    if (!node || !node->m_pic) {
        FailAlarmPrintWindow(error, "the clipboard holds no print window");
        return nullptr;
    }
    if (!nodes.PrintWindowFolder || !ScreenOf(nodes.PrintNode)) {
        FailAlarmPrintWindow(error, "the project has no print screen");
        return nullptr;
    }
    CPic& screen = *node->m_pic;
    // PrintGroup() serves only as a test here, hence the null argument: a copy without a hidden
    // group around a print unit is refused.
    CUnitAct* numberAction = PrintGroup(screen, nullptr) ? PrintNumberAction(screen) : nullptr;
    if (!numberAction) {
        FailAlarmPrintWindow(error, "the copied window has no print unit or number action");
        return nullptr;
    }
    std::unique_ptr<CUnit> entry = LoadEntryTemplate("TempName23", error);
    if (!entry)
        return nullptr;
    CUnitAct* entryNumber = AsAction(LastOf(entry.get()));
    // The trigger is tested although nothing here uses it, because PrintWindowProperties() could
    // not open a window whose entry lacks one.
    if (!entryNumber || !PrintTrigger(*entry)) {
        FailAlarmPrintWindow(error, "the print window templates lack the number actions or the trigger variable");
        return nullptr;
    }
    // The next print window number, as a new window gets it.
    const SPlace place = NextNumber(*nodes.PrintWindowFolder, kFirstPrintWindow);
    // Entry, inner action and screen must agree on the number, as FindPrintEntry() later joins
    // them by it.
    entryNumber->m_operand = place.number;
    numberAction->m_operand = place.number;
    screen.m_number = place.number;
    return PlacePrintWindow(std::move(node), std::move(entry), place);
}

// The last step of both creating and pasting. Number and size must already be in the window;
// nothing can be refused from here on.
CTreeNode* CAlarmPrintWindows::PlacePrintWindow(std::unique_ptr<CTreeNode> node, std::unique_ptr<CUnit> entry,
                                                const SPlace& place)
{
    SProjectNodes& nodes = ProjectNodes();
    // Read while `node` still holds the window; after the move into the folder it is null.
    const int width = node->m_pic->m_width, height = node->m_pic->m_height;
    CTreeNode* raw = node.get();
    auto& children = nodes.PrintWindowFolder->m_children;
    children.insert(children.begin() + std::ptrdiff_t(std::min(place.index, children.size())), std::move(node));
    CUnit* placed = ScreenOf(nodes.PrintNode)->AddUnit(std::move(entry));
    CenterEntry(*placed, width, height);
    return raw;
}

int CAlarmPrintWindows::PrintWindowProperties(CTreeNode& node, QObject* owner, std::string* error)
{
    CPic* screen = node.m_pic.get();
    CUnit* entry = screen ? FindPrintEntry(screen->m_number) : nullptr;
    CUnit* trigger = entry ? PrintTrigger(*entry) : nullptr;
    // Asks for more than creation does: the trigger must also have the READ type key.
    if (!trigger || trigger->GetTypeKey() != kReadVarKey) {
        FailAlarmPrintWindow(error, "the print window has no entry unit with a trigger variable in the print screen");
        return 0;
    }
    CUnitPrint* printUnit = nullptr;
    // A group that is found implies that `printUnit` was set, so testing the group is enough for
    // both.
    CUnit* group = PrintGroup(*screen, &printUnit);
    if (!group) {
        FailAlarmPrintWindow(error, "the print window has no print unit");
        return 0;
    }
    SPagePrintWindowSetup::SValues values;
    values.width = screen->m_width;
    values.height = screen->m_height;
    values.option = printUnit->m_printOption;
    values.name = node.m_name.value_or(std::string());
    values.text2 = node.m_text2.value_or(std::string());
    auto setup = std::make_shared<SPagePrintWindowSetup>();
    setup->values = &values;
    setup->panelWidth = PanelSettings().g_PanelWidth;
    setup->panelHeight = PanelSettings().g_PanelHeight;
    if (!RunSheet("Print", trigger, "CPagePrintWindow", setup, owner))
        return 2;
    node.m_name = values.name;
    if (!values.text2.empty())
        node.m_text2 = values.text2;
    screen->m_width = values.width;
    screen->m_height = values.height;
    printUnit->m_width = values.width;
    printUnit->m_height = values.height;
    // The group encloses the print unit and is kept at the same size.
    group->m_width = values.width;
    group->m_height = values.height;
    if (values.option >= 0)
        printUnit->m_printOption = values.option;
    // Comes after the new sizes are stored, so that they are the ones committed.
    group->CommitGeometry();
    return 1;
}

void CAlarmPrintWindows::RemoveAlarmEntry(int number)
{
    // If the screen or the entry is missing, the search gives null and the call does nothing. The
    // window node itself is not touched.
    RemoveEntry(ScreenOf(ProjectNodes().AlarmNode), FindAlarmEntry(number));
}

void CAlarmPrintWindows::RemovePrintEntry(int number)
{
    // The same for a print entry, which is searched by its last member.
    RemoveEntry(ScreenOf(ProjectNodes().PrintNode), FindPrintEntry(number));
}
