#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CPic;
class CUnit;

// The installation's templates of alarm and print windows, built from the
// program's own unit classes and written through its own template writers
// (tools/mkinstall runs Write on the installation folder). Their structure is
// the one CAlarmPrintWindows relies on:
//   alarm entry: an IF whose first alternative opens the window (the number
//     action) and whose condition is a pulse (variable 0: its number is the
//     interval) driven by the trigger bit (the pulse's variable 0)
//   print entry: an IF whose one alternative (its first and last) opens the
//     window, its condition a pulse driven by the trigger bit, a READ unit
//   alarm window: a frame and a close key, whose last member is the number
//     action (it closes the window)
//   print window: a group whose one member holds the print unit and the
//     number action (which closes the window once printed)
namespace AlarmPrintTemplates {

// Stored installation paths (below the program folder, without ".dvt" or
// ".stp"), as the panels' [UnitTempPath] and [EtcTempPath] name them.
inline constexpr const char* kAlarmEntry = "\\Template\\AlarmEntry";
inline constexpr const char* kPrintEntry = "\\Template\\PrintEntry";
inline constexpr const char* kAlarmWindow = "\\Template\\AlarmWindow";
inline constexpr const char* kPrintWindow = "\\Template\\PrintWindow";

// Parts the system screens are made of as well:
// a new unit of class T at (x, y) of that size;
template <typename T> std::unique_ptr<T> Placed(int x, int y, int width, int height)
{
    auto unit = std::make_unique<T>();
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->CommitGeometry();
    return unit;
}
// a READ unit of the panel's own bit (PSB) `bit`;
std::unique_ptr<CUnit> PanelBit(uint32_t bit);
// a window action that opens (mode 0) or closes (mode 1) window `window`;
std::unique_ptr<CUnit> WindowAction(int mode, int window, int x, int y);
// an IF whose condition is a pulse driven by the panel bit (both its
// switches), so that its first alternative runs each time the bit comes on
// and its second (none when null) while the bit is off;
std::unique_ptr<CUnit> TriggeredIf(uint32_t bit, std::unique_ptr<CUnit> first, std::unique_ptr<CUnit> second);
// a key at (x, y) that closes window `window`.
std::unique_ptr<CUnit> CloseKey(int x, int y, int window);

std::unique_ptr<CUnit> AlarmEntry();
std::unique_ptr<CUnit> PrintEntry();
void AlarmWindow(CPic& screen);
void PrintWindow(CPic& screen);

// Writes the four files below the installation folder `root` (host path).
bool Write(const std::string& root, std::string* error = nullptr);

} // namespace AlarmPrintTemplates
