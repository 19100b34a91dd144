#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DisplayPageSetups.h"

class QButtonGroup;
class QSpinBox;

// The window-position page (dialog 276): area extent (1000), window extent
// (1323), anchor (radio group 9056, 9057: horizontal, vertical) and window
// number (9471). Applying writes the anchor, the window extent, the area
// extent and the window number into the unit.
class CPageWinpos final : public CPropertyPage
{
public:
    static constexpr int IDD = 276;
    explicit CPageWinpos(const SPageWinposSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageWinposSetup m_setup;
    QSpinBox* m_area = nullptr;
    QSpinBox* m_window = nullptr;
    QButtonGroup* m_anchor = nullptr;
    QSpinBox* m_number = nullptr;
};
