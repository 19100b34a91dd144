#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ExponentPageSetup.h"

class QComboBox;
class QLineEdit;

// The power and root actions' page: the operands (edits 1016, 1115) and
// their formats (combos 9015, 9016), each operand read back in the plain
// form by its own format.
class CPageExponent final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 302;

    explicit CPageExponent(const SPageExponentSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageExponentSetup m_setup;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QComboBox* m_firstFormat = nullptr;
    QComboBox* m_secondFormat = nullptr;
};
