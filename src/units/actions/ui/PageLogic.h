#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ExpressionPageSetups.h"

class QComboBox;
class QLineEdit;

// The logic action's page: the operator (combo 9035) and the two operands
// (integer edits 9009, 9010), stored as bits. Not uses the first operand
// only, so the second edit is disabled for it.
class CPageLogic final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 263;

    explicit CPageLogic(const SPageLogicSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageLogicSetup m_setup;
    QComboBox* m_op = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};
