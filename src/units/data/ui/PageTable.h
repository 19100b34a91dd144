#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/ChartPageSetups.h"

class QCheckBox;
class QLineEdit;

// The table's page: column count (edit "9328"), setting 1 ("4007"), row
// count ("4008"), settings 2 to 5 ("9333" to "9336") and checks 3, 5, 4
// ("9332", "9331", "9330"); checks 5 and 4 enable the edits of settings 5
// and 4. A changed column count keeps the widths of the columns that stay.
class CPageTable final : public CPropertyPage
{
public:
    explicit CPageTable(const SPageTableSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    bool SaveData();

    SPageTableSetup m_setup;
    QLineEdit* m_columns = nullptr;
    QLineEdit* m_setting1 = nullptr;
    QLineEdit* m_rows = nullptr;
    QLineEdit* m_setting2 = nullptr;
    QLineEdit* m_setting3 = nullptr;
    QLineEdit* m_setting4 = nullptr;
    QLineEdit* m_setting5 = nullptr;
    QCheckBox* m_check3 = nullptr;
    QCheckBox* m_check5 = nullptr;
    QCheckBox* m_check4 = nullptr;
};
