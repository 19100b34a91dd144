#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/InputdataPageSetup.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

// The data-input action's page: number 1 (edit 9029) and number 2 (edit
// 9030) in decimal, the mode (radio group 9027, 9028), the choice (radio
// group 9003, 9004, 9005, 9011), list index 1 (combo box 1191, its entry 1
// for any index but 0) and list index 2 (combo box 1307).
class CPageInputdata final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 228;

    explicit CPageInputdata(const SPageInputdataSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageInputdataSetup m_setup;
    QLineEdit* m_number1 = nullptr;
    QLineEdit* m_number2 = nullptr;
    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_choice = nullptr;
    QComboBox* m_list1 = nullptr;
    QComboBox* m_list2 = nullptr;
};
