#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/ChartPageSetups.h"

class CColorComboBox;
class QCheckBox;
class QLineEdit;
class QListWidget;

// The time chart's page: grid or axes ("grid"), the subdivisions of the grid
// ("xSub", "ySub"), the mark counts ("xMarks", "yMarks", 1 .. 255), the
// automatic range ("automatic", "rangeFlag", "rangeValue"), settings 1, 2
// and 4, and the curve list ("curves") with the chosen curve's colour
// ("curveColor") and own scale ("curveScale"), and "addCurve" /
// "removeCurve". A mark count that is changed gives new marks; one left as
// it was keeps its marks and their bindings.
class CPageTimeChart final : public CPropertyPage
{
public:
    explicit CPageTimeChart(const SPageTimeChartSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    bool SaveData();
    void FillCurveList();
    void ShowCurve(int row);

    SPageTimeChartSetup m_setup;
    bool m_curvesChanged = false;
    QCheckBox* m_grid = nullptr;
    QLineEdit* m_xSub = nullptr;
    QLineEdit* m_ySub = nullptr;
    QLineEdit* m_xMarks = nullptr;
    QLineEdit* m_yMarks = nullptr;
    QCheckBox* m_automatic = nullptr;
    QCheckBox* m_rangeFlag = nullptr;
    QLineEdit* m_rangeValue = nullptr;
    QLineEdit* m_setting1 = nullptr;
    QLineEdit* m_setting2 = nullptr;
    QLineEdit* m_setting4 = nullptr;
    QListWidget* m_curves = nullptr;
    CColorComboBox* m_curveColor = nullptr;
    QCheckBox* m_curveScale = nullptr;
};
