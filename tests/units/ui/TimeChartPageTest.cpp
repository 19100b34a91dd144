// The time chart's page opened through the unit's property operation and the
// program's widget sheet service: curve names, options, scales and the label
// values of the marks, as a user edits them.

#include "SheetDriver.h"

#include "model/PanelSettings.h"
#include "units/data/UnitTimeChart.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>

#include <cstring>

using namespace sheettest;

namespace {

// Makes the units when a saved chart is read back. The record holds the chart and also the
// variable unit bound to a mark, so keys other than the chart's go on to the variable tests'
// factory.
std::unique_ptr<CUnit> Factory(uint32_t key)
{
    if (key == CUnitTimeChart::kTypeKey)
        return std::make_unique<CUnitTimeChart>();
    return vartest::VarUnitFactory(key);
}

class TimeChartPageTest : public ShapeDataSheetTest
{
protected:
    // A chart with two curves: "Flow" with a scale (marks 0, 25, 50, 75,
    // 100, 125; its third mark bound) and one without; X labels 0 .. 50.
    static std::unique_ptr<CUnitTimeChart> Chart()
    {
        auto chart = std::make_unique<CUnitTimeChart>();
        chart->m_x = 10, chart->m_y = 10, chart->m_width = 200, chart->m_height = 120;
        chart->CommitGeometry();
        for (size_t i = 0; i < chart->m_xMarks.size(); ++i)
            chart->m_xMarks[i].value = int32_t(10 * i);
        // The second argument decides whether the curve gets a scale of its own; flow.scale is
        // dereferenced below, so the first curve needs true.
        chart->AddCurve(0x0000FF, true);
        chart->AddCurve(0x00FF00, false);
        TimeChartCurve& flow = *chart->m_curves[0];
        // Copies the four letters without a terminator; the name reads as Flow only because the
        // bytes behind it are already zero.
        std::memcpy(flow.name.data(), "Flow", 4);
        flow.option = 3;
        flow.scale->bound1 = -10;
        flow.scale->bound2 = 500;
        for (size_t j = 0; j < flow.scale->yMarks.size(); ++j)
            flow.scale->yMarks[j].value = int32_t(25 * j);
        // The chart owns the new unit and the mark only points to it. The binding lets the edit
        // test see whether new label values leave it alone.
        flow.scale->yMarks[2].binding.variable = chart->AddVariable(std::make_unique<CUnitVarRead>());
        return chart;
    }
};

// Changing the current row makes the page show that curve, so the curve fields used after this
// call belong to the chosen row.
void Select(CProperty& sheet, int row) { Child<QListWidget>(sheet, "curves")->setCurrentRow(row); }

} // namespace

TEST_F(TimeChartPageTest, ShowsCurveSettingsAndMarkLabelsAndOkUnchangedKeepsTheRecord)
{
    const auto chart = Chart();
    // The whole record is compared as bytes, so a change in a field that no single check names
    // would show as well.
    const std::vector<uint8_t> before = CUnitRecord::ToBytes(*chart);
    const auto pages = Edit(*chart, [](CProperty& sheet) {
        EXPECT_EQ(Child<QLineEdit>(sheet, "xMarkValues")->text(), "0, 10, 20, 30, 40, 50");
        EXPECT_EQ(Child<QListWidget>(sheet, "curves")->item(0)->text(), "Curve 0: Flow (own scale)");
        EXPECT_EQ(Child<QLineEdit>(sheet, "curveName")->text(), "Flow");
        EXPECT_EQ(Child<QSpinBox>(sheet, "curveOption")->value(), 3);
        EXPECT_EQ(Child<QSpinBox>(sheet, "scaleBound1")->value(), -10);
        EXPECT_EQ(Child<QSpinBox>(sheet, "scaleBound2")->value(), 500);
        EXPECT_EQ(Child<QLineEdit>(sheet, "yMarkValues")->text(), "0, 25, 50, 75, 100, 125");
        Select(sheet, 1);
        EXPECT_FALSE(Child<QLineEdit>(sheet, "yMarkValues")->isEnabled()) << "no scale of its own";
        EXPECT_TRUE(Child<QLineEdit>(sheet, "curveName")->text().isEmpty());
    });
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(pages, (std::vector<QString>{"CPageTimeChart", "CPageColorCommon", "CPagePosStdCommon"}));
    EXPECT_EQ(CUnitRecord::ToBytes(*chart), before) << "OK unchanged, the curve chosen in between";
}

TEST_F(TimeChartPageTest, EditsCurveNamesOptionsScalesAndLabelValues)
{
    const auto chart = Chart();
    // Taken before the edit, so that the check afterwards can tell a kept binding from a replaced
    // one.
    const CUnit* bound = chart->m_curves[0]->scale->yMarks[2].binding.variable;
    Edit(*chart, [](CProperty& sheet) {
        // Three values for six marks: the first three become 5, 15 and 25, and the fourth drops
        // from 30 to 0 instead of keeping its old label.
        Type(Child<QLineEdit>(sheet, "xMarkValues"), "5, 15, 25");
        Type(Child<QLineEdit>(sheet, "curveName"), "Flow rate");
        Child<QSpinBox>(sheet, "curveOption")->setValue(7);
        Child<QSpinBox>(sheet, "scaleOption1")->setValue(1);
        Child<QSpinBox>(sheet, "scaleOption2")->setValue(2);
        Child<QSpinBox>(sheet, "scaleOption3")->setValue(9);
        Child<QSpinBox>(sheet, "scaleBound2")->setValue(800);
        Type(Child<QLineEdit>(sheet, "yMarkValues"), "0, 100, 200, 300, 400, 500");
        // The second curve gets a name and a scale of its own.
        Select(sheet, 1);
        // 31 characters fill the name up to its last byte, name[31], which must stay 0 as the
        // terminator.
        Type(Child<QLineEdit>(sheet, "curveName"), "Thirty-one bytes make this name");
        // The curve starts without a scale, so this click switches one on. It has to come before
        // the labels are typed, since their field is disabled until then.
        Child<QCheckBox>(sheet, "curveScale")->click();
        Type(Child<QLineEdit>(sheet, "yMarkValues"), "1, 2");
    });
    EXPECT_FALSE(m_refused);
    ASSERT_EQ(chart->m_xMarks.size(), 6u);
    EXPECT_EQ(chart->m_xMarks[0].value, 5);
    EXPECT_EQ(chart->m_xMarks[2].value, 25);
    EXPECT_EQ(chart->m_xMarks[3].value, 0) << "marks behind the list are 0";
    const TimeChartCurve& flow = *chart->m_curves[0];
    EXPECT_STREQ(reinterpret_cast<const char*>(flow.name.data()), "Flow rate");
    EXPECT_EQ(flow.option, 7);
    EXPECT_EQ(flow.scale->option1, 1);
    EXPECT_EQ(flow.scale->option2, 2);
    EXPECT_EQ(flow.scale->option3, 9);
    // The lower bound was not touched in the sheet, so it keeps the -10 from Chart() while its
    // neighbours change.
    EXPECT_EQ(flow.scale->bound1, -10);
    EXPECT_EQ(flow.scale->bound2, 800);
    EXPECT_EQ(flow.scale->yMarks[5].value, 500);
    EXPECT_EQ(flow.scale->yMarks[2].binding.variable, bound) << "the marks stay with their bindings";
    const TimeChartCurve& second = *chart->m_curves[1];
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(second.name.data())), 31u);
    EXPECT_EQ(second.name[31], 0);
    ASSERT_TRUE(second.scale);
    ASSERT_EQ(second.scale->yMarks.size(), 6u);
    EXPECT_EQ(second.scale->yMarks[1].value, 2);
    EXPECT_EQ(second.scale->yMarks[2].value, 0);

    // Saved and read back byte for byte, and the properties follow.
    std::string error;
    // An empty result means that saving failed, with the reason in error.
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*chart, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    const auto back = CUnitRecord::FromBytes(bytes, Factory, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), bytes);
    EXPECT_EQ(chart->GetPropertyCount(), 6 + 9 + 6 + 6);
}

TEST_F(TimeChartPageTest, LabelValuesThatCannotBeReadKeepThePageOpen)
{
    const auto chart = Chart();
    const std::vector<uint8_t> before = CUnitRecord::ToBytes(*chart);
    // The first text has a word among the numbers; the second has seven values for six marks. Both
    // have to be refused as a whole, without taking over the values that could be read.
    for (const char* text : {"1, two, 3", "1, 2, 3, 4, 5, 6, 7"}) {
        // Edit presses OK, notes in m_refused that the sheet is still visible, and then presses
        // Cancel so that the call can return. The record can therefore be compared right after it.
        Edit(*chart, [text](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "xMarkValues"), text); });
        EXPECT_TRUE(m_refused) << text;
        EXPECT_EQ(CUnitRecord::ToBytes(*chart), before) << text;
    }
    // Each refusal shows one message, and they add up over the calls of Edit. The assertion also
    // guards the index 1 below, which is the message for the seven values.
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_TRUE(m_messages.texts[1].contains("at most 6"));

    // A smaller mark count takes the labels of the marks that stay.
    Edit(*chart, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "xMarks"), "3"); });
    // Edit sets m_refused anew each time, so the earlier refusals do not count here, and the
    // message total staying at 2 shows that nothing more was reported. The marks that stay keep 0,
    // 10 and 20.
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(m_messages.texts.size(), 2u);
    ASSERT_EQ(chart->m_xMarks.size(), 3u);
    EXPECT_EQ(chart->m_xMarks[2].value, 20);
}
