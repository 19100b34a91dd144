#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/CounterPageSetups.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// The counter action's page: radio groups 1332 (switch 1) and 1237
// (switch 2), the first button of each meaning on, and the number (edit 1323).
class CPageCounter final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 278;

    explicit CPageCounter(const SPageCounterSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCounterSetup m_setup;
    QButtonGroup* m_first = nullptr;
    QButtonGroup* m_second = nullptr;
    QLineEdit* m_number = nullptr;
};

// The pulse action's page: radio groups 9041 (switch 1) and 1332
// (switch 2), the number (edit 1323) and the option (check box 1253).
class CPagePulse final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 279;

    explicit CPagePulse(const SPagePulseSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPagePulseSetup m_setup;
    QButtonGroup* m_first = nullptr;
    QButtonGroup* m_second = nullptr;
    QLineEdit* m_number = nullptr;
    QCheckBox* m_option = nullptr;
};
