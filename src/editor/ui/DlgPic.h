#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CColorComboBox;
class CTreeNode;
class QLineEdit;
class QSpinBox;

// Screen properties: name (1000), number (1323), second text (1097) and
// background colour (colour combo 1156); OK "1", Cancel "2". A new screen
// (editing 0) starts with the first free screen number and the name
// "Screen <n>", and only a new screen's number can be changed; -1 in the
// number box stands for the first free number. OK refuses a number below 1
// and one another screen of the screen folder uses. The editor keeps it for
// the screen entries; the tree's screen properties go to the screen
// property library.
class CDlgPic final : public QDialog
{
public:
    explicit CDlgPic(QWidget* parent = nullptr);

    std::string m_name;
    int m_number = -1;
    std::string m_text2;
    int m_ownNumber = 0;
    int m_editing = 0;
    void SetBackColor(uint32_t color);
    uint32_t GetBackColor() const;

    void InitDialog();
    int exec() override;
    void accept() override;

    // Shows the dialog for a screen node and writes the values back on OK.
    static bool EditScreenNode(CTreeNode& node, bool create, QWidget* parent = nullptr);

private:
    bool m_initialised = false;
    QLineEdit* m_nameEdit = nullptr;
    QSpinBox* m_numberBox = nullptr;
    QLineEdit* m_textEdit = nullptr;
    CColorComboBox* m_background = nullptr;
};
