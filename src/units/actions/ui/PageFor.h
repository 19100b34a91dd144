#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ForPageSetup.h"

class QLineEdit;

// The loop action's page: the first number (edit 9022), the second (edit
// 9021) and the third (edit 1323), each a decimal number.
class CPageFor final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 311;

    explicit CPageFor(const SPageForSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageForSetup m_setup;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QLineEdit* m_third = nullptr;
};
