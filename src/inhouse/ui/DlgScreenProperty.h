#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class CColorComboBox;
class CTreeNode;
class QLineEdit;
class QSpinBox;

// The screen property library's dialog: the screen's number ("Number"),
// which no other screen may have, its name ("Name"), its second text
// ("Text") and its background colour ("Background"). OK ("1") writes them
// into the node and its screen; Cancel ("2") changes nothing.
class CDlgScreenProperty final : public QDialog
{
public:
    CDlgScreenProperty(CTreeNode& node, const std::vector<uint32_t>& usedNumbers, QWidget* parent = nullptr);

    // The export: 1 when the user confirmed, 2 when not.
    static int OnScreen(CTreeNode& node, const std::vector<uint32_t>& usedNumbers, int mode, QWidget* parent);
    static void Install();

    void accept() override;

private:
    CTreeNode& m_node;
    std::vector<uint32_t> m_used;
    QSpinBox* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_text = nullptr;
    CColorComboBox* m_background = nullptr;
};
