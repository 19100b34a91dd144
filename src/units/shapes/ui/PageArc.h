#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/shapes/PageArcSetup.h"

class CUnitPaintArc;
class QLineEdit;

// The arc's angle page: the two angles and the two end points. On apply,
// changed angles put their points on the ellipse along the angle's ray, and
// changed points are put onto the ellipse along the ray through them; the
// angles and the pie's bounds follow. Controls: "1017" start angle, "1116"
// end angle, "1016" / "1115" start x / y, "1130" / "1114" end x / y. An edit
// cannot be left empty.
class CPageArc final : public CPropertyPage
{
public:
    CPageArc(const SPageArcSetup& setup, CUnitPaintArc* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    SPageArcSetup m_values;

private:
    bool SaveData();
    bool eventFilter(QObject* watched, QEvent* event) override;

    SPageArcSetup m_shown;
    CUnitPaintArc* m_unit = nullptr;
    QLineEdit* m_edits[6] = {};
};

// The arc's pie page: the check box "1253" turns the arc into a pie.
class CPagePie final : public CPropertyPage
{
public:
    CPagePie(const SPagePieSetup& setup, CUnitPaintArc* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

    int m_bPie = 0;

private:
    CUnitPaintArc* m_unit = nullptr;
    class QCheckBox* m_check = nullptr;
};
