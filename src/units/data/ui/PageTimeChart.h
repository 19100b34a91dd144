#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/ChartPageSetups.h"

class CColorComboBox;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

// The time chart's page: grid or axes ("grid"), the subdivisions of the grid
// ("xSub", "ySub"), the mark counts ("xMarks", "yMarks", 1 .. 255), the
// label values of the X marks ("xMarkValues", integers separated by commas),
// the automatic range ("automatic", "rangeFlag", "rangeValue"), settings 1,
// 2 and 4, and the curve list ("curves", "addCurve", "removeCurve") with the
// chosen curve's colour ("curveColor"), name ("curveName", at most 31
// bytes), option byte ("curveOption") and own scale ("curveScale"): its
// options ("scaleOption1" .. "scaleOption3"), bounds ("scaleBound1",
// "scaleBound2") and Y mark label values ("yMarkValues").
//
// A mark count that is changed gives new marks (their bindings go); one left
// as it was keeps its marks and their bindings. A value list shorter than
// its marks leaves the marks behind it at 0; a longer one is refused.
class CPageTimeChart final : public CPropertyPage
{
public:
    explicit CPageTimeChart(const SPageTimeChartSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    static constexpr int kMaxNameBytes = 31;

private:
    bool SaveData();
    void FillCurveList();
    void ShowCurve(int row);
    // Takes the chosen curve's controls into the set-up; false (with a
    // message) when its label values cannot be read.
    bool CommitCurve();
    // Reads a list of label values for `count` marks into `values` (unchanged
    // when the text is); false with a message when it cannot be.
    bool ReadValues(QLineEdit* edit, std::vector<int32_t>& values, int count);

    SPageTimeChartSetup m_setup;
    bool m_curvesChanged = false;
    bool m_xValuesChanged = false;
    int m_shownCurve = -1;
    bool m_showing = false;
    QCheckBox* m_grid = nullptr;
    QLineEdit* m_xSub = nullptr;
    QLineEdit* m_ySub = nullptr;
    QLineEdit* m_xMarks = nullptr;
    QLineEdit* m_yMarks = nullptr;
    QLineEdit* m_xValues = nullptr;
    QCheckBox* m_automatic = nullptr;
    QCheckBox* m_rangeFlag = nullptr;
    QLineEdit* m_rangeValue = nullptr;
    QLineEdit* m_setting1 = nullptr;
    QLineEdit* m_setting2 = nullptr;
    QLineEdit* m_setting4 = nullptr;
    QListWidget* m_curves = nullptr;
    CColorComboBox* m_curveColor = nullptr;
    QLineEdit* m_curveName = nullptr;
    QSpinBox* m_curveOption = nullptr;
    QCheckBox* m_curveScale = nullptr;
    QSpinBox* m_scaleOption1 = nullptr;
    QSpinBox* m_scaleOption2 = nullptr;
    QSpinBox* m_scaleOption3 = nullptr;
    QSpinBox* m_scaleBound1 = nullptr;
    QSpinBox* m_scaleBound2 = nullptr;
    QLineEdit* m_yValues = nullptr;
};
