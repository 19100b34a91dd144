#pragma once

#include "units/shapes/ui/FillDialog.h"

class QLabel;
class QSlider;

// The shade fill's dialog: the base colour ("9059") and the shade percent
// -100 to 100 on a slider ("9064") with its value ("9062", "40%").
class CPageFillMeek final : public CFillDialog
{
public:
    explicit CPageFillMeek(CPropertyPage* page);

    CColorComboBox* m_comboColor;
    int m_nPercent = 0;

protected:
    void OnInitDialog() override;

private:
    void OnHScroll(int position);

    QSlider* m_slider = nullptr;
    QLabel* m_text = nullptr;
};
