#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/CallMacroPageSetup.h"

class QButtonGroup;
class QComboBox;

// The call-macro action's page: the function's name (combo 9518, listing the
// project's macro functions and taking any typed name) and the option flag
// (radio buttons 9142 and 9143).
class CPageCallMacro final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 9109;

    explicit CPageCallMacro(const SPageCallMacroSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCallMacroSetup m_setup;
    QComboBox* m_name = nullptr;
    QButtonGroup* m_option = nullptr;
};
