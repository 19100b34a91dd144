#pragma once

#include "units/shapes/ui/FillDialog.h"

class QLabel;
class QSlider;

// The mesh fill's dialog: the density 1 to 8 on a slider ("9064") with its
// value beside it ("9062").
class CPageFillDot final : public CFillDialog
{
public:
    explicit CPageFillDot(CPropertyPage* page);

    int m_nDensity = 1;

protected:
    void OnInitDialog() override;

private:
    void OnHScroll(int position);

    QSlider* m_slider = nullptr;
    QLabel* m_text = nullptr;
};
