#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/ChartPageSetups.h"

class QButtonGroup;

// The XY trend's page: the draw style, radio buttons "9000" (line) and
// "9001" (points). A style no button stands for is kept.
class CPageXYTrend final : public CPropertyPage
{
public:
    explicit CPageXYTrend(const SPageXYTrendSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageXYTrendSetup m_setup;
    QButtonGroup* m_style = nullptr;
};
