#pragma once

#include "editor/WindowProperties.h"

#include <QDialog>

#include <cstdint>

class CColorComboBox;
class CTreeNode;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The window properties dialog: number (1323), width (1233), height (1234),
// name (1000), second text (1097), display mode (combo 17011) and background
// colour (colour combo 1156 on the panel's colours); OK "1", Cancel "2".
// The caller fills Fields() before exec() (editing = 0 for a new window,
// whose number is where the search for a free number starts) and reads them
// back after OK. A new window gets the first free number and the name
// "Window <n>" when the dialog starts; an existing window's number is fixed.
// OK refuses a taken or reserved number and a size beyond the panel, with a
// message, and keeps the dialog open.
class CDlgWin final : public QDialog
{
public:
    explicit CDlgWin(QWidget* parent = nullptr);

    CWindowProperties& Fields() { return m_fields; }
    const CWindowProperties& Fields() const { return m_fields; }
    void SetBackColor(uint32_t color);
    uint32_t GetBackColor() const;

    // The project tree's hook: shows the dialog for a window node (create:
    // a new window, numbered from the node's number) and on OK writes the
    // fields into the node and its screen. True for OK.
    static bool EditWindowNode(CTreeNode& node, bool create, QWidget* parent);

    // The initialisation exec() runs first (free number and name of a new
    // window, the fields into the controls); runs once.
    void InitDialog();
    int exec() override;
    void accept() override;

private:
    // False after the message refusing a name or text the node cannot keep.
    bool ReadFields();

    CWindowProperties m_fields;
    bool m_shown = false;
    QSpinBox* m_number = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_text2 = nullptr;
    QComboBox* m_mode = nullptr;
    CColorComboBox* m_background = nullptr;
};
