#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CColorComboBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

// An alarm window entry: name (1000, "Alarm Window" at first), second text
// (1097), height (1234), width (1233), two further numbers (1263, 1265),
// three choices (combos 9058, 1266, 1264, filled by the caller), a colour
// (colour combo 1011 on the panel's colours) and two lists; OK "1" refuses
// an empty name and a size beyond the panel with a message and puts the
// focus on the field; Cancel "2". The editor keeps it for the alarm window
// entries; the tree's alarm windows have their own property sheets.
class CDlgWarn final : public QDialog
{
public:
    explicit CDlgWarn(QWidget* parent = nullptr);

    std::string m_name;
    std::string m_text2;
    int m_height = 0;
    int m_width = 0;
    int m_value1263 = 0;
    int m_value1265 = 0;
    int m_choice9058 = -1;
    int m_choice1266 = -1;
    int m_choice1264 = -1;
    void SetColor(uint32_t color);
    uint32_t GetColor() const;

    QComboBox* Choice(int id) const;
    QListWidget* List(int index) const { return index == 0 ? m_list1 : m_list2; }

    void InitDialog();
    int exec() override;
    void accept() override;

private:
    bool m_initialised = false;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QSpinBox* m_heightBox = nullptr;
    QSpinBox* m_widthBox = nullptr;
    QSpinBox* m_box1263 = nullptr;
    QSpinBox* m_box1265 = nullptr;
    QComboBox* m_combo9058 = nullptr;
    QComboBox* m_combo1266 = nullptr;
    QComboBox* m_combo1264 = nullptr;
    CColorComboBox* m_color = nullptr;
    QListWidget* m_list1 = nullptr;
    QListWidget* m_list2 = nullptr;
};
