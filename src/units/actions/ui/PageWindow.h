#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/WindowPageSetups.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QLabel;

// The window action's page: the window number (edit 1323), the mode (combo
// 9053) and the option flag (radio buttons 9054 and 9055). The option flag
// and the position note (1197) apply to mode 0 only and are disabled in the
// other modes.
class CPageWindow final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 269;

    explicit CPageWindow(const SPageWindowSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    void EnableForMode();

    SPageWindowSetup m_setup;
    QLineEdit* m_window = nullptr;
    QComboBox* m_mode = nullptr;
    QButtonGroup* m_option = nullptr;
    QRadioButton* m_off = nullptr;
    QRadioButton* m_on = nullptr;
    QLabel* m_note = nullptr;
};
