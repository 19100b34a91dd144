#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/shapes/PageRoundRectSetup.h"

class CUnitPaintRectRound;
class QLineEdit;

// The corner page of the round rectangle: the corner ellipse's size, 1 to
// 100 pixels. Control: "1000" the size.
class CPageRoundRect final : public CPropertyPage
{
public:
    static constexpr int kMinRadius = 1;
    static constexpr int kMaxRadius = 100;

    CPageRoundRect(const SPageRoundRectSetup& setup, CUnitPaintRectRound* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    int m_radius = 1;

private:
    bool SaveData();

    CUnitPaintRectRound* m_unit = nullptr;
    QLineEdit* m_edit = nullptr;
};
