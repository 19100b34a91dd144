/*
 * Declares a page with one field that works on its own copy of the setup; its edit pointer stays
 * null until OnInitDialog builds the control.
 */
#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/InputcharPageSetup.h"

class QLineEdit;

// The character-input element's page: its value (edit 1323, decimal).
class CPageInputchar final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 9009;

    explicit CPageInputchar(const SPageInputcharSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageInputcharSetup m_setup;
    QLineEdit* m_value = nullptr;
};
