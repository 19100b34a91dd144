#pragma once

class CTreeNode;

// The system screens and windows every panel's template project holds, so
// that a new project has them (tools/mkinstall writes the template projects):
//   screen 65535 "System", the background screen the panel runs beside every
//     screen. The compile appends the alarm, print and PickSave units to it,
//     so a project without it raises no alarm. It holds the unit named
//     "Call_Commu_NG_Window" (a panel change keeps the new panel's one):
//     an IF whose condition is a pulse of the panel's communication-error
//     bit and whose first alternative opens window 60001.
//   window 60001 "Communication error": a frame, its text and a close key.
// Built from the program's own unit classes, sized for the open project's
// panel.
namespace SystemScreens {

inline constexpr int kBackgroundScreen = 0xFFFF;
inline constexpr int kCommErrorWindow = 60001;
// The panel's own bit (PSB) that the run-time sets while a device does not
// answer.
inline constexpr unsigned kCommErrorBit = 300;

// Appends the system screens to `screens` and the system windows to
// `windows` (the project's SystemScreenFolder and SystemWindowFolder).
void AddTo(CTreeNode& screens, CTreeNode& windows);

} // namespace SystemScreens
