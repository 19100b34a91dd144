#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/WindowPageSetups.h"

class QComboBox;
class QLineEdit;

// The call-window action's page: the window number (edit 1000) and the call
// mode (combo 9012, whose selection is the mode).
class CPageCall final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 247;

    explicit CPageCall(const SPageCallSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCallSetup m_setup;
    QLineEdit* m_window = nullptr;
    QComboBox* m_mode = nullptr;
};
