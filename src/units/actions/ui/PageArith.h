#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ExpressionPageSetups.h"

class QComboBox;
class QLineEdit;

// The arithmetic action's page: the first operand's format (combo 1218),
// the operator (combo 1231), the second operand's format (combo 1230) and
// the operands (edits 9009, 9010), each read back in the prefixed form by
// its own format.
class CPageArith final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 261;

    explicit CPageArith(const SPageArithSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageArithSetup m_setup;
    QComboBox* m_firstFormat = nullptr;
    QComboBox* m_op = nullptr;
    QComboBox* m_secondFormat = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};
