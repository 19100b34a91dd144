#pragma once

#include "inhouse/IODataPlugin.h"
#include "platform/ui/PropertyPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The page of the IO data plug-in: every setting of a data export or import
// action. The entry table holds at most 255 entries with names of at most
// 254 characters, the text at most 65534 characters (what the panel's
// records can carry).
class CPageIOData final : public CPropertyPage
{
public:
    explicit CPageIOData(const SPageIODataSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    QLineEdit* Number(const char* name, int value);
    void AddEntryRow(const std::string& name, uint32_t value);
    void UpdateButtons();

    SPageIODataSetup m_setup;
    QLineEdit* m_option1 = nullptr;
    QLineEdit* m_option2 = nullptr;
    QLineEdit* m_number1 = nullptr;
    QLineEdit* m_number16 = nullptr;
    QTableWidget* m_entries = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QCheckBox* m_extraFlag = nullptr;
    QLineEdit* m_extra1 = nullptr;
    QLineEdit* m_extra2 = nullptr;
    QLineEdit* m_boundByte = nullptr;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_operand = nullptr;
    QLineEdit* m_mode = nullptr;
    QLineEdit* m_number2 = nullptr;
    QLineEdit* m_tail1 = nullptr;
    QLineEdit* m_tail2 = nullptr;
    QLineEdit* m_number3 = nullptr;
};
