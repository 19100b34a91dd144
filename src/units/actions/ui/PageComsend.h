#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ComsendPageSetup.h"

class QComboBox;
class QLineEdit;

// The communication send action's page: the port (combo box 9078, COM1 to
// COM16) and the send text (edit 9024), as long as a project keeps it.
class CPageComsend final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 9015;
    static constexpr int kPorts = 16;

    explicit CPageComsend(const SPageComsendSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageComsendSetup m_setup;
    QComboBox* m_port = nullptr;
    QLineEdit* m_text = nullptr;
};
