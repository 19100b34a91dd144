#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/DataPageSetups.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

// The assign action's page: the width (combo 1272), the second operand's
// text (edit 1270), the text length (edit 1323), the first operand's text
// (edit 1016) and the format (radio buttons 9003, 9004, 9005, 9011). The
// length applies to texts only, the format to the other widths.
class CPageAssign final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 288;

    explicit CPageAssign(const SPageAssignSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    void EnableForWidth();

    SPageAssignSetup m_setup;
    QComboBox* m_width = nullptr;
    QLineEdit* m_second = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_first = nullptr;
    QButtonGroup* m_format = nullptr;
};
