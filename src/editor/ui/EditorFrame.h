#pragma once

#include <functional>

class QComboBox;
class QLabel;
class QWidget;

// What the screen windows take from the main window: the zoom and
// preview-state combos, the status pane for positions, the project tree
// (select an item, send it a command), the menu switch and the parent for
// dialogs. The main window fills it; tests fill what they need.
struct SEditorFrame
{
    QComboBox* zoomCombo = nullptr;  // 32865
    QComboBox* stateCombo = nullptr; // 32795
    QLabel* positionPane = nullptr;  // status pane 5
    QWidget* mainWindow = nullptr;
    std::function<void(void* treeItem)> selectTreeItem;
    std::function<void(unsigned id)> treeCommand;
    // The menu of the main window: 371 while a screen window is open, 129
    // when the last one closes.
    std::function<void(unsigned menu)> setMenu;
    // The autosave timer of the main window (options command): start with a
    // period in milliseconds, or stop with 0.
    std::function<void(int periodMs)> autosaveTimer;
};
