#pragma once

#include "platform/ui/PropertyPage.h"

class CColorComboBox;
class CUnitOrbitProgress;
class QComboBox;

// The orbit progress page: four colour combos ("1012" colour 1, "9520"
// colour 2, "1011" colour 3, "9463" colour 4) over the panel's colours and
// the style combo "9559". A page without a unit writes nothing.
class CPageOrbitProgress final : public CPropertyPage
{
public:
    explicit CPageOrbitProgress(CUnitOrbitProgress* unit = nullptr, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;
    void SetUnit(CUnitOrbitProgress* unit) { m_unit = unit; }

private:
    CColorComboBox* m_color2 = nullptr;
    CColorComboBox* m_color1 = nullptr;
    CColorComboBox* m_color4 = nullptr;
    CColorComboBox* m_color3 = nullptr;
    QComboBox* m_style = nullptr;
    CUnitOrbitProgress* m_unit = nullptr;
};
