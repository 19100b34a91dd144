#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/TrianglePageSetups.h"

#include <string>

class QButtonGroup;
class QLineEdit;

// The inverse trigonometric action's page: the float operand (edit 1323),
// the function (radio buttons 1319 to 1322) and the angle unit (1329, 1328).
class CPageATriangle final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 301;

    explicit CPageATriangle(const SPageATriangleSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageATriangleSetup m_setup;
    std::string m_shown; // the operand's text as the page showed it
    QLineEdit* m_value = nullptr;
    QButtonGroup* m_function = nullptr;
    QButtonGroup* m_unit = nullptr;
};
