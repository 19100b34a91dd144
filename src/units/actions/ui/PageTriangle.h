#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/TrianglePageSetups.h"

class QButtonGroup;
class QLineEdit;

// The trigonometric action's page: the format (radio buttons 9003, 9004,
// 9005, 9011), the operand (edit 1323, read back in the plain form), the
// angle unit (1329, 1328) and the function (1314 to 1317).
class CPageTriangle final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 300;

    explicit CPageTriangle(const SPageTriangleSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageTriangleSetup m_setup;
    QButtonGroup* m_format = nullptr;
    QLineEdit* m_value = nullptr;
    QButtonGroup* m_unit = nullptr;
    QButtonGroup* m_function = nullptr;
};
