#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/PageActSetup.h"

class QLabel;
class QLineEdit;

// The generic page of the actions that edit one value (jump, NOT, input,
// data-location input, open password, special function): a label
// (control 1167) and the value (edit 1000). Apply stores the value into the
// action's operand through CActionSheet::ValuePage (hexadecimal for the two
// input actions, decimal for the others).
class CPageAct final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 221;

    explicit CPageAct(const SPageActSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageActSetup m_setup;
    QLabel* m_label = nullptr;
    QLineEdit* m_value = nullptr;
};
