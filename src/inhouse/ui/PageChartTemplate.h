#pragma once

#include "inhouse/templates/ChartPageSetup.h"
#include "platform/ui/PropertyPage.h"

#include <vector>

class QCheckBox;
class QLineEdit;

// The settings page of the chart templates: one edit per number (object
// names "Number0", "Number1", ...), one check box per flag ("Check0", ...)
// and one edit per text ("Text0", ...). A number is checked against its
// range only when its text was changed; apply writes only changed values.
class CPageChartTemplate final : public CPropertyPage
{
public:
    explicit CPageChartTemplate(const SPageChartTemplateSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    bool CheckNumbers();

    SPageChartTemplateSetup m_setup;
    std::vector<QLineEdit*> m_numbers;
    std::vector<QCheckBox*> m_checks;
    std::vector<QLineEdit*> m_texts;
};
