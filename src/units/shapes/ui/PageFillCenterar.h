#pragma once

#include "units/shapes/ui/FillDialog.h"

class QDoubleSpinBox;

// The centre gradient's dialog: the centre and surround colours ("9059",
// "9061"), the centre point as fractions of the shape's width and height
// ("CenterX", "CenterY") and the focus scales ("FocusX", "FocusY").
class CPageFillCenterar final : public CFillDialog
{
public:
    explicit CPageFillCenterar(CPropertyPage* page);

    CColorComboBox* m_comboCenter;
    CColorComboBox* m_comboSurround;
    float m_fCenterX = 0.5f;
    float m_fCenterY = 0.5f;
    float m_fFocusX = 0.0f;
    float m_fFocusY = 0.0f;

protected:
    void OnInitDialog() override;

private:
    QDoubleSpinBox* NewFraction(const char* name, float* field);
};
