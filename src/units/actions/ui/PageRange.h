#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/RangePageSetup.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// The range-check action's page: the value (edit 1323, decimal), the number
// format (radio buttons 9003, 9004, 9005, 9011), the lower check (9020) with
// its bound (edit 9022) and the upper check (9019) with its bound (edit
// 9021). A bound's edit is enabled only while its check is on; bounds are
// written and read in the number format.
class CPageRange final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 227;

    explicit CPageRange(const SPageRangeSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageRangeSetup m_setup;
    QLineEdit* m_value = nullptr;
    QButtonGroup* m_format = nullptr;
    QCheckBox* m_lowerCheck = nullptr;
    QCheckBox* m_upperCheck = nullptr;
    QLineEdit* m_lower = nullptr;
    QLineEdit* m_upper = nullptr;
};
