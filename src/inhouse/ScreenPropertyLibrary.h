#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CTreeNode;
class QWidget;

// The screen property library: the plug-in the panel's hmi.ini names in
// [TempDLL] "ScreenProperty", whose export "_OnScreen@16" edits a screen's
// number, name, second text and background colour in place. This program
// carries it built in under the name "ScreenProp"; its dialog comes from
// the user interface.
class CScreenPropertyLibrary
{
public:
    // The dialog: edits `node` (a leaf) and its screen; 1 for OK, 2 for
    // cancel. `usedNumbers` are the numbers other screens have already.
    using Dialog = std::function<int(CTreeNode& node, const std::vector<uint32_t>& usedNumbers, int mode,
                                     QWidget* parent)>;

    static void SetDialog(Dialog dialog);

    // "_OnScreen@16" of the library file: 2 (nothing changed) when the file
    // names no library this program carries or no dialog is supplied.
    static int OnScreen(const std::string& libraryFile, CTreeNode& node, const std::vector<uint32_t>& usedNumbers,
                        int mode, QWidget* parent);
    static bool IsLibrary(const std::string& libraryFile);
};
