#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/PasswordPageSetup.h"

class QCheckBox;
class QComboBox;

// The password-level action's page: "password required" (check box 1253)
// and the level (combo 9268, nine entries, enabled only while a password is
// required).
class CPagePassword final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 232;
    static constexpr int kLevelTextId = 57956;

    explicit CPagePassword(const SPagePasswordSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPagePasswordSetup m_setup;
    QCheckBox* m_required = nullptr;
    QComboBox* m_level = nullptr;
};
