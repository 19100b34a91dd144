#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ExpressionPageSetups.h"

class QComboBox;
class QLineEdit;

// The compare action's page: the operator (combo 9013), the format of both
// operands (combo 9014) and the operands (edits 9009, 9010), read back in
// the prefixed form by that one format.
class CPageCompare final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 265;

    explicit CPageCompare(const SPageCompareSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCompareSetup m_setup;
    QComboBox* m_op = nullptr;
    QComboBox* m_format = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};
