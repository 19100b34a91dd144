#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CPic;
class CTreeNode;
class CUnit;
class CUnitAct;
class CUnitPrint;
class QObject;

// Alarm and print windows: pop-up screens the panel opens by itself, each
// with one entry unit in the screen of the alarm (print) node that carries
// the window's number and its trigger variable. The entry units and the
// window screens come from templates of the installation (the panel ini's
// [UnitTempPath] TempName18 and TempName23, [EtcTempPath] AlarmWindowName and
// PrintWindowName), whose structure the functions here rely on:
//   alarm entry: member 0 an action whose operand is the window number;
//     variable 0 an action whose operand is the interval, and whose own
//     variable 0 is the trigger variable
//   print entry: its last member an action whose operand is the number;
//     variable 0 of its variable 0 the trigger variable, a READ unit
//   alarm window: the number action is the last member of the last
//     top-level unit (on "RB" panels, of that unit's first member)
//   print window: the first top-level unit is the group whose one member
//     holds the print unit (first) and the number action (last)
// Creation and the properties run the two-page sheet without an Apply
// button (the address page of the trigger variable, then the window's page)
// through the property-sheet service.
class CAlarmPrintWindows
{
public:
    static constexpr int kFirstAlarmWindow = 61001;
    static constexpr int kFirstPrintWindow = 62001;
    static constexpr uint32_t kReadVarKey = 32861;
    static constexpr uint32_t kPrintUnitKey = 32954;

    // Where the next window goes: the number and the position in the folder.
    // The first window, or one whose first number is free, gets `first` at
    // the head; otherwise the one after the run of consecutive numbers from
    // the first child, right after that run's last window (`previous`).
    struct SPlace
    {
        int number = 0;
        size_t index = 0;
        CTreeNode* previous = nullptr;
    };
    static SPlace NextNumber(const CTreeNode& folder, int first);

    // The entry unit of a window number in the alarm (print) node's screen.
    static CUnit* FindAlarmEntry(int number);
    static CUnit* FindPrintEntry(int number);
    static CUnit* AlarmTrigger(CUnit& entry);
    static CUnitAct* AlarmInterval(CUnit& entry);
    static CUnit* PrintTrigger(CUnit& entry);
    static CUnitAct* AlarmNumberAction(CPic& window, bool rbPanel);
    static CUnitPrint* NewPrintUnit(CPic& window);
    static CUnitAct* PrintNumberAction(CPic& window);
    // The group of the print unit when the window is edited: the first
    // hidden top-level unit with exactly one member that holds exactly two,
    // the first a print unit (returned in `printUnit`).
    static CUnit* PrintGroup(CPic& window, CUnitPrint** printUnit);
    // Centres the entry on the panel for a window of that size and commits
    // the new place.
    static void CenterEntry(CUnit& entry, int width, int height);

    // A unit template of the installation by its [UnitTempPath] key; null
    // with the reason when the file is missing or unreadable.
    static std::unique_ptr<CUnit> LoadEntryTemplate(const char* key, std::string* error = nullptr);
    // A screen template of the installation by its [EtcTempPath] key. False
    // (the screen unchanged) when the panel names none or the file does not
    // open or read.
    static bool LoadScreenTemplate(CPic& screen, const char* key, std::string* error = nullptr);

    // A new alarm (print) window: the sheet runs; on OK the window joins its
    // folder and its entry the alarm (print) screen, and the new node is
    // returned. Null on Cancel (nothing changed), and null with the reason
    // when a template is missing or lacks a unit named above.
    static CTreeNode* NewAlarmWindow(std::string* error = nullptr);
    static CTreeNode* NewPrintWindow(QObject* owner, std::string* error = nullptr);
    // A copied alarm window pasted on the alarm windows folder: it takes the
    // next alarm window number and a new entry in the alarm screen (interval
    // 0, the trigger after the previous window's), as a new window does.
    // Null with the reason when the project or the installation lacks what
    // an alarm window needs; the node is then dropped.
    static CTreeNode* PasteAlarmWindow(std::unique_ptr<CTreeNode> node, std::string* error = nullptr);
    // A copied print window pasted on the print windows folder: it takes the
    // next print window number and a new entry in the print screen, as a
    // new window does. Null with the reason when the project, the
    // installation or the copied window lacks what a print window needs.
    static CTreeNode* PastePrintWindow(std::unique_ptr<CTreeNode> node, std::string* error = nullptr);
    // The sheet of an existing window: 1 OK (applied), 2 Cancel; 0 with the
    // reason when the window has no entry unit or its units are damaged.
    static int AlarmWindowProperties(CTreeNode& node, std::string* error = nullptr);
    static int PrintWindowProperties(CTreeNode& node, QObject* owner, std::string* error = nullptr);
    // Takes the entry of a deleted window out of its screen and deletes it;
    // an editor showing that screen drops its selection first.
    static void RemoveAlarmEntry(int number);
    static void RemovePrintEntry(int number);

private:
    // Puts a numbered print window into its folder at its place and its
    // entry, centred for the window's size, into the print screen.
    static CTreeNode* PlacePrintWindow(std::unique_ptr<CTreeNode> node, std::unique_ptr<CUnit> entry,
                                       const SPlace& place);
};
