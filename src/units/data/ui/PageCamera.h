#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DisplayPageSetups.h"

class CColorComboBox;
class QCheckBox;
class QComboBox;
class QSpinBox;

// The camera page (dialog 9124): the selection (combo 9514), the number
// (9471), the background colour (colour combo 9571 on the panel's colours),
// the option (check box 9572), the video width (9569) and height (9425) and
// the byte value (9570, 1 to 255). Applying writes what the user changed
// through the unit's setters.
class CPageCamera final : public CPropertyPage
{
public:
    static constexpr int IDD = 9124;
    static constexpr int kSelections = 8;
    explicit CPageCamera(const SPageCameraSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCameraSetup m_setup;
    QComboBox* m_selection = nullptr;
    QSpinBox* m_number = nullptr;
    CColorComboBox* m_colour = nullptr;
    QCheckBox* m_option = nullptr;
    QSpinBox* m_videoWidth = nullptr;
    QSpinBox* m_videoHeight = nullptr;
    QSpinBox* m_byteValue = nullptr;
    uint32_t m_shownColour = 0;
};
