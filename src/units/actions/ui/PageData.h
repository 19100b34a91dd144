#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/DataPageSetups.h"

class QComboBox;
class QLabel;
class QLineEdit;
class CUnitBinding;

// The data value action's page: the format list (combo 9014, whose selection
// is the format) and the value (edit 1000), read back in the prefixed form.
// A line under them names the variable the action's operand is bound to,
// or says that the typed value is used.
class CPageData final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 271;

    explicit CPageData(const SPageDataSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

    // The line that names the operand's variable.
    static QString VariableText(const CUnitBinding& binding);

private:
    SPageDataSetup m_setup;
    QComboBox* m_format = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_variable = nullptr;
};
