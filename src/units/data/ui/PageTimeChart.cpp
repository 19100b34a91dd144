#include "units/data/ui/PageTimeChart.h"

#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "platform/MessageService.h"
#include "units/data/UnitTimeChart.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QLineEdit* Edit(QWidget* page, const char* name, int value)
{
    auto* edit = new QLineEdit(QString::number(value), page);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* Check(QWidget* page, const char* name, const QString& text, bool on)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

// The edit's number; an unchanged text keeps `value`. False (with a message)
// for a changed text that is no integer in [low, high].
bool ReadEdit(QLineEdit* edit, int& value, int low, int high)
{
    const QString text = edit->text().trimmed();
    if (text == QString::number(value))
        return true;
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < low || v > high) {
        CMessageService::MessageBox(QObject::tr("Please enter an integer between %1 and %2.").arg(low).arg(high),
                                    MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

} // namespace

CPageTimeChart::CPageTimeChart(const SPageTimeChartSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Time Chart"), parent), m_setup(setup)
{
    setObjectName("CPageTimeChart");
}

void CPageTimeChart::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_grid = Check(this, "grid", tr("Grid (else axes)"), m_setup.gridOn != 0);
    m_xSub = Edit(this, "xSub", m_setup.xSubdivisions);
    m_ySub = Edit(this, "ySub", m_setup.ySubdivisions);
    m_xMarks = Edit(this, "xMarks", m_setup.xMarkCount);
    m_yMarks = Edit(this, "yMarks", m_setup.yMarkCount);
    m_automatic = Check(this, "automatic", tr("Automatic range"), m_setup.automatic != 0);
    m_rangeFlag = Check(this, "rangeFlag", tr("Range flag"), m_setup.rangeFlag != 0);
    m_rangeValue = Edit(this, "rangeValue", m_setup.rangeValue);
    m_setting1 = Edit(this, "setting1", m_setup.setting1);
    m_setting2 = Edit(this, "setting2", m_setup.setting2);
    m_setting4 = Edit(this, "setting4", m_setup.setting4);
    form->addRow(m_grid);
    form->addRow(tr("Grid lines per X mark:"), m_xSub);
    form->addRow(tr("Grid lines per Y mark:"), m_ySub);
    form->addRow(tr("X marks:"), m_xMarks);
    form->addRow(tr("Y marks:"), m_yMarks);
    form->addRow(m_automatic);
    form->addRow(m_rangeFlag, m_rangeValue);
    form->addRow(tr("Setting 1:"), m_setting1);
    form->addRow(tr("Setting 2:"), m_setting2);
    form->addRow(tr("Setting 4:"), m_setting4);
    layout->addLayout(form);

    m_curves = new QListWidget(this);
    m_curves->setObjectName("curves");
    m_curveColor = new CColorComboBox(this);
    m_curveColor->setObjectName("curveColor");
    m_curveColor->SetColorSource(AppServices().GetPalette());
    m_curveScale = Check(this, "curveScale", tr("Own value scale"), false);
    auto* add = new QPushButton(tr("Add curve"), this);
    add->setObjectName("addCurve");
    auto* remove = new QPushButton(tr("Remove curve"), this);
    remove->setObjectName("removeCurve");
    auto* row = new QHBoxLayout;
    row->addWidget(m_curveColor);
    row->addWidget(m_curveScale);
    row->addWidget(add);
    row->addWidget(remove);
    layout->addWidget(m_curves);
    layout->addLayout(row);
    FillCurveList();
    ShowCurve(m_curves->count() > 0 ? 0 : -1);

    m_xSub->setEnabled(m_setup.gridOn != 0);
    m_ySub->setEnabled(m_setup.gridOn != 0);
    m_rangeFlag->setEnabled(m_setup.automatic == 0);
    m_rangeValue->setEnabled(m_setup.automatic == 0 && m_setup.rangeFlag == 0);
    auto refresh = [this] {
        m_xSub->setEnabled(m_grid->isChecked());
        m_ySub->setEnabled(m_grid->isChecked());
        m_rangeFlag->setEnabled(!m_automatic->isChecked());
        m_rangeValue->setEnabled(!m_automatic->isChecked() && !m_rangeFlag->isChecked());
        SetModified();
    };
    for (QCheckBox* box : {m_grid, m_automatic, m_rangeFlag})
        connect(box, &QCheckBox::clicked, this, refresh);
    for (QLineEdit* e : {m_xSub, m_ySub, m_xMarks, m_yMarks, m_rangeValue, m_setting1, m_setting2, m_setting4})
        connect(e, &QLineEdit::textChanged, this, [this] { SetModified(); });
    connect(m_curves, &QListWidget::currentRowChanged, this, [this](int r) { ShowCurve(r); });
    connect(m_curveColor, &QComboBox::currentIndexChanged, this, [this] {
        const int r = m_curves->currentRow();
        if (r < 0 || size_t(r) >= m_setup.curves.size() || m_curveColor->GetCurColor() == m_setup.curves[size_t(r)].color)
            return;
        m_setup.curves[size_t(r)].color = m_curveColor->GetCurColor();
        m_curvesChanged = true;
        SetModified();
    });
    connect(m_curveScale, &QCheckBox::clicked, this, [this](bool on) {
        const int r = m_curves->currentRow();
        if (r < 0 || size_t(r) >= m_setup.curves.size())
            return;
        m_setup.curves[size_t(r)].scale = on;
        m_curvesChanged = true;
        FillCurveList();
        m_curves->setCurrentRow(r);
        SetModified();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_setup.curves.size() >= size_t(CUnitTimeChart::kMaxCurves))
            return;
        m_setup.curves.push_back({AppServices().GetContrastColor(PanelSettings().g_ProjectBackground), false});
        m_curvesChanged = true;
        FillCurveList();
        m_curves->setCurrentRow(m_curves->count() - 1);
        SetModified();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int r = m_curves->currentRow();
        if (r < 0 || size_t(r) >= m_setup.curves.size())
            return;
        m_setup.curves.erase(m_setup.curves.begin() + r);
        m_curvesChanged = true;
        FillCurveList();
        m_curves->setCurrentRow(std::min(r, m_curves->count() - 1));
        SetModified();
    });
}

void CPageTimeChart::FillCurveList()
{
    QSignalBlocker block(m_curves);
    m_curves->clear();
    for (size_t i = 0; i < m_setup.curves.size(); ++i)
        m_curves->addItem(m_setup.curves[i].scale ? tr("Curve %1 (own scale)").arg(i) : tr("Curve %1").arg(i));
}

void CPageTimeChart::ShowCurve(int row)
{
    const bool valid = row >= 0 && size_t(row) < m_setup.curves.size();
    m_curveColor->setEnabled(valid);
    m_curveScale->setEnabled(valid);
    if (!valid)
        return;
    QSignalBlocker blockColour(m_curveColor);
    m_curveColor->SetCurColor(m_setup.curves[size_t(row)].color);
    m_curveScale->setChecked(m_setup.curves[size_t(row)].scale);
}

bool CPageTimeChart::SaveData()
{
    if (!m_grid)
        return true;
    SPageTimeChartSetup v = m_setup;
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (!ReadEdit(m_xSub, v.xSubdivisions, 1, 255) || !ReadEdit(m_ySub, v.ySubdivisions, 1, 255) ||
        !ReadEdit(m_xMarks, v.xMarkCount, 1, CUnitTimeChart::kMaxMarks) ||
        !ReadEdit(m_yMarks, v.yMarkCount, 1, CUnitTimeChart::kMaxMarks) ||
        !ReadEdit(m_rangeValue, v.rangeValue, kMin, kMax) || !ReadEdit(m_setting1, v.setting1, kMin, kMax) ||
        !ReadEdit(m_setting2, v.setting2, kMin, kMax) || !ReadEdit(m_setting4, v.setting4, kMin, kMax))
        return false;
    // A flag read from a file as another non-zero byte stays as it was.
    if ((v.gridOn != 0) != m_grid->isChecked())
        v.gridOn = m_grid->isChecked() ? 1 : 0;
    if ((v.automatic != 0) != m_automatic->isChecked())
        v.automatic = m_automatic->isChecked() ? 1 : 0;
    if ((v.rangeFlag != 0) != m_rangeFlag->isChecked())
        v.rangeFlag = m_rangeFlag->isChecked() ? 1 : 0;
    m_setup = v;
    return true;
}

bool CPageTimeChart::OnKillActive() { return SaveData(); }

bool CPageTimeChart::OnApply()
{
    if (!SaveData())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* chart = sheet ? dynamic_cast<CUnitTimeChart*>(sheet->m_pUnit) : nullptr;
    if (!chart)
        return true;
    chart->m_gridOn = m_setup.gridOn;
    chart->m_xSubdivisions = m_setup.xSubdivisions;
    chart->m_ySubdivisions = m_setup.ySubdivisions;
    chart->m_automatic = m_setup.automatic;
    chart->m_rangeFlag = m_setup.rangeFlag;
    chart->m_rangeValue = m_setup.rangeValue;
    chart->m_setting1 = m_setup.setting1;
    chart->m_setting2 = m_setup.setting2;
    chart->m_setting4 = m_setup.setting4;
    if (m_setup.xMarkCount != int(chart->m_xMarks.size()))
        chart->SetXMarkCount(m_setup.xMarkCount - 1);
    if (m_setup.yMarkCount != chart->m_yMarkCount)
        chart->SetYMarkCount(m_setup.yMarkCount - 1);
    if (m_curvesChanged) {
        // The curves kept keep their names, options and marks.
        const size_t keep = std::min(chart->m_curves.size(), m_setup.curves.size());
        chart->m_curves.resize(keep);
        for (size_t i = 0; i < keep; ++i) {
            TimeChartCurve& curve = *chart->m_curves[i];
            curve.color = m_setup.curves[i].color;
            if (!m_setup.curves[i].scale)
                curve.scale.reset();
            else if (!curve.scale) {
                curve.scale = std::make_unique<TimeChartScale>();
                curve.scale->yMarks.resize(size_t(chart->m_yMarkCount));
            }
        }
        for (size_t i = keep; i < m_setup.curves.size(); ++i)
            chart->AddCurve(m_setup.curves[i].color, m_setup.curves[i].scale);
        m_curvesChanged = false;
    }
    if (sheet->m_pOwnerWnd)
        sheet->m_pOwnerWnd->update();
    return true;
}
