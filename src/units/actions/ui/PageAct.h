#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/PageActSetup.h"

class QLabel;
class QLineEdit;

// The generic page of the actions that edit one value (jump, NOT, input,
// data-location input, open password, special function): a label
// (control 1167) and the value (edit 1000). Apply writes the value into the
// action's operand: read as hexadecimal for the two input actions (a text
// that does not start with a hexadecimal digit leaves the operand as it
// was), as a decimal number for the others (a text that is no number gives
// 0).
class CPageAct final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 221;
    static constexpr uint32_t kInputKey = 32856;
    static constexpr uint32_t kLocationInputKey = 33020;

    explicit CPageAct(const SPageActSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageActSetup m_setup;
    QLabel* m_label = nullptr;
    QLineEdit* m_value = nullptr;
};
