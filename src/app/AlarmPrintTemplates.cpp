/*
 * Builds two bit-triggered entries and two window pictures out of unit objects and saves them as
 * four files below a root folder. PanelBit supplies the reading unit, TriggeredIf wraps it in a
 * pulse and an IF, and WindowAction gives the step that opens or closes a window. Write drives it
 * all: it saves the entries through the application object and turns the windows into bytes
 * itself. It stops at the first failure, and files saved before that stay on disk.
 */
#include "app/AlarmPrintTemplates.h"

#include "app/DisplayApp.h"
#include "model/Pic.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "platform/FileWriter.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitVarRead.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitPaintRect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace AlarmPrintTemplates {

namespace {

// Trigger bits of the panel's own bit area (PSB).
constexpr uint32_t kAlarmTriggerBit = 100;
constexpr uint32_t kPrintTriggerBit = 200;
constexpr int kAlarmWidth = 200, kAlarmHeight = 100;
constexpr int kPrintWidth = 200, kPrintHeight = 120;

// Always returns false, so a caller can record the message and fail in one statement; with a null
// `error` the text is dropped.
bool FailAlarmPrintTemplate(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Joins without adding a separator, because the stored paths begin with a backslash: root "/inst",
// "\Template\AlarmEntry" and ".dvt" give "/inst/Template/AlarmEntry.dvt".
std::string HostPath(const std::string& root, std::string stored, const char* extension)
{
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return root + stored + extension;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    if (!QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).path()))
        return FailAlarmPrintTemplate(error, "cannot make the folder of " + path);
    return CFileWriter::Save(path, bytes, error);
}

} // namespace

std::unique_ptr<CUnit> PanelBit(uint32_t bit)
{
    auto var = std::make_unique<CUnitVarRead>();
    var->m_addr.UnitType = VAR_KIND_BIT;
    var->m_addr.ObjectType = 0; // PSB
    var->m_addr.DataType = TYPE_BIT;
    var->m_addr.IsOut = 0;
    var->m_addr.ComNO = -1;
    var->m_addr.StationNO = 0;
    var->m_addr.SegValue = {bit};
    return var;
}

std::unique_ptr<CUnit> WindowAction(int mode, int window, int x, int y)
{
    auto action = Placed<CUnitActWindow>(x, y, 30, 16);
    action->m_mode = mode;
    action->m_operand = window;
    return action;
}

std::unique_ptr<CUnit> TriggeredIf(uint32_t bit, std::unique_ptr<CUnit> first, std::unique_ptr<CUnit> second)
{
    // A pulse driven by the bit; its number is the operand. Both switches
    // follow the bit: the pulse fires on its first switch and runs only while
    // its second (the level) is on. A level left unbound is a constant off,
    // which the compile rightly folds away, and the window would never open.
    auto pulse = Placed<CUnitActPulse>(0, 0, 30, 16);
    // The pulse takes over the reading unit, and the plain pointer that comes back lets both
    // switches share that one unit.
    CUnit* trigger = pulse->AddVariable(PanelBit(bit));
    pulse->m_bindSwitch1.variable = trigger;
    pulse->m_bindSwitch2.variable = trigger;
    pulse->m_operand = 0;
    auto entry = Placed<CUnitAlterIf>(0, 0, 40, 20);
    // The pulse is moved away here, so its switches and operand have to be set before this line.
    CUnit* condition = entry->AddVariable(std::move(pulse));
    entry->m_bindCondition.variable = condition;
    // Only `second` may be null; `first` is passed on untested.
    entry->AddAlternative(0, std::move(first));
    if (second)
        entry->AddAlternative(0, std::move(second));
    return entry;
}

std::unique_ptr<CUnit> CloseKey(int x, int y, int window)
{
    // Released and pressed looks, a free slot, the action.
    auto key = Placed<CUnitKey>(x, y, 24, 18);
    key->AddSubUnit(Placed<CUnitPaintRect>(x, y, 24, 18));
    // Inset by one on each side: a 24 by 18 key leaves 22 by 16.
    key->AddSubUnit(Placed<CUnitPaintRect>(x + 1, y + 1, 22, 16));
    key->AddSubUnit(std::make_unique<CUnitNop>());
    key->AddSubUnit(WindowAction(1, window, x, y));
    return key;
}

std::unique_ptr<CUnit> AlarmEntry()
{
    // The empty second alternative keeps the opening action from also being the last one, which
    // would run with the bit off.
    return TriggeredIf(kAlarmTriggerBit, WindowAction(0, 0, 0, 0), std::make_unique<CUnitNop>());
}

std::unique_ptr<CUnit> PrintEntry()
{
    // One alternative, first and last at once: the window opens (and prints)
    // when the bit comes on; with the bit off nothing runs.
    return TriggeredIf(kPrintTriggerBit, WindowAction(0, 0, 0, 0), nullptr);
}

void AlarmWindow(CPic& screen)
{
    screen.m_width = kAlarmWidth;
    screen.m_height = kAlarmHeight;
    screen.AddUnit(Placed<CUnitFrame>(0, 0, kAlarmWidth, kAlarmHeight));
    // The key starts at 200 - 28 = 172 and is 24 wide, so it ends at 196, leaving 4 to the right
    // edge as at the top.
    screen.AddUnit(CloseKey(kAlarmWidth - 28, 4, 0));
}

void PrintWindow(CPic& screen)
{
    screen.m_width = kPrintWidth;
    screen.m_height = kPrintHeight;
    auto inner = Placed<CUnitGroup>(0, 0, kPrintWidth, kPrintHeight);
    inner->AddSubUnit(Placed<CUnitPrint>(0, 0, kPrintWidth, kPrintHeight));
    // Added after the print unit, since the window may close only once it has printed.
    inner->AddSubUnit(WindowAction(1, 0, 0, 0));
    auto outer = Placed<CUnitGroup>(0, 0, kPrintWidth, kPrintHeight);
    outer->AddSubUnit(std::move(inner));
    screen.AddUnit(std::move(outer));
}

bool Write(const std::string& root, std::string* error)
{
    CDisplayApp& app = DisplayApp();
    const std::string alarmEntry = HostPath(root, kAlarmEntry, ".dvt");
    const std::string printEntry = HostPath(root, kPrintEntry, ".dvt");
    // One folder serves both entries, as their stored paths share it.
    if (!QDir().mkpath(QFileInfo(QString::fromStdString(alarmEntry)).path()))
        return FailAlarmPrintTemplate(error, "cannot make the folder of " + alarmEntry);
    if (!app.SaveUnitTemplateFile(alarmEntry, *AlarmEntry(), error) ||
        !app.SaveUnitTemplateFile(printEntry, *PrintEntry(), error))
        return false;
    CPic alarm;
    AlarmWindow(alarm);
    CPic print;
    PrintWindow(print);
    std::string why;
    // An empty result means failure. Both windows are turned into bytes before either is written,
    // so a failure here leaves no new window file.
    const std::vector<uint8_t> alarmBytes = alarm.TemplateBytes(0, CPic::kCurrentVersion, &why);
    const std::vector<uint8_t> printBytes = print.TemplateBytes(0, CPic::kCurrentVersion, &why);
    if (alarmBytes.empty() || printBytes.empty())
        return FailAlarmPrintTemplate(error, "cannot write the window templates: " + why);
    return WriteBytes(HostPath(root, kAlarmWindow, ".stp"), alarmBytes, error) &&
           WriteBytes(HostPath(root, kPrintWindow, ".stp"), printBytes, error);
}

} // namespace AlarmPrintTemplates
