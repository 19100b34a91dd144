#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/ChartPageSetups.h"

class QButtonGroup;

// The trend's view page: draw style (radio buttons "9000" to "9002"), start
// position ("1143" to "1145") and direction ("1277", "1278"). Apply writes
// the chosen buttons into the unit (a group without a choice keeps the
// unit's value) and redraws the screen view.
class CPageTrendView final : public CPropertyPage
{
public:
    explicit CPageTrendView(const SPageTrendViewSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageTrendViewSetup m_setup;
    QButtonGroup* m_style = nullptr;
    QButtonGroup* m_start = nullptr;
    QButtonGroup* m_direction = nullptr;
};
