#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DisplayPageSetups.h"

class QSpinBox;

// The marquee's page (dialog 9060): its y (edit 1115) and height (edit
// 1234). Applying moves the band to the new y; the height follows the
// band's font and is shown read-only.
class CPageHorsePosition final : public CPropertyPage
{
public:
    static constexpr int IDD = 9060;
    explicit CPageHorsePosition(const SPageHorsePositionSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageHorsePositionSetup m_setup;
    QSpinBox* m_y = nullptr;
    QSpinBox* m_height = nullptr;
};
