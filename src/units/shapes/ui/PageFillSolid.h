#pragma once

#include "units/shapes/ui/FillDialog.h"

// The solid fill's dialog: the fill colour ("9059").
class CPageFillSolid final : public CFillDialog
{
public:
    explicit CPageFillSolid(CPropertyPage* page);

    CColorComboBox* m_comboColor;

protected:
    void OnInitDialog() override;
};
