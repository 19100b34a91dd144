/*
 * Builds a property page for a time chart unit, checks what is typed in it and writes the result
 * into the unit. Edits collect in the page's own copy, m_setup, and reach the CUnitTimeChart only
 * in OnApply. The curve controls serve one curve at a time: m_shownCurve is its index, and
 * CommitCurve takes the controls back into m_setup before ShowCurve loads another, except when the
 * shown curve is being removed. While m_showing is set, the handlers ignore changes that the code
 * itself makes to the controls. m_curvesChanged and m_xValuesChanged remember, from one SaveData
 * to the next, what OnApply still has to write.
 */
#include "units/data/ui/PageTimeChart.h"

#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageFieldCheck.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/ui/PageNumberInput.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace PageNumberInput;

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// The range has to be set before a value is: a QSpinBox starts with 0 to 99 and clamps what it is
// given, so a stored 200 would turn into 99.
QSpinBox* Spin(QWidget* page, const char* name, int low, int high)
{
    auto* box = new QSpinBox(page);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

// Besides filling the edits, this text is what ReadValues compares with to see whether the user
// changed a list. The separator must therefore stay one that ReadValues can split: {10, 20} gives
// "10, 20".
QString ValuesText(const std::vector<int32_t>& values)
{
    QStringList parts;
    for (const int32_t v : values)
        parts << QString::number(v);
    return parts.join(QStringLiteral(", "));
}

// The name's bytes before the first zero.
std::string NameOf(const std::array<uint8_t, 32>& bytes)
{
    // Without a zero in the array, find returns the end and the name is all 32 bytes.
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

// Writes one curve of the set-up into a curve of the unit. An existing scale is changed in place,
// so its mark objects and what is bound to them survive; only the label values in them are
// replaced.
void WriteCurve(TimeChartCurve& curve, const SPageTimeChartSetup::SCurve& s, int yMarkCount)
{
    curve.color = s.color;
    curve.option = s.option;
    // An unchanged name is not written, which leaves any bytes behind its terminating zero as they
    // were.
    if (s.name != NameOf(curve.name)) {
        curve.name.fill(0);
        // At most 31 bytes are copied into the cleared array, so the last byte stays zero and ends
        // the name.
        std::memcpy(curve.name.data(), s.name.data(), std::min(s.name.size(), curve.name.size() - 1));
    }
    if (!s.scale) {
        curve.scale.reset();
        return;
    }
    // Only a scale made here needs its marks sized; an existing one already has them, which is why
    // OnApply calls SetYMarkCount before this function.
    if (!curve.scale) {
        curve.scale = std::make_unique<TimeChartScale>();
        curve.scale->yMarks.resize(size_t(yMarkCount));
    }
    TimeChartScale& scale = *curve.scale;
    scale.option1 = s.scaleOption1;
    scale.option2 = s.scaleOption2;
    scale.option3 = s.scaleOption3;
    scale.bound1 = s.bound1;
    scale.bound2 = s.bound2;
    // The unit's mark count decides, not the length of the list. With four marks and the list {7,
    // 8} the marks become 7, 8, 0, 0; values beyond the last mark are ignored.
    for (size_t j = 0; j < scale.yMarks.size(); ++j)
        scale.yMarks[j].value = j < s.yMarks.size() ? s.yMarks[j] : 0;
}

} // namespace

CPageTimeChart::CPageTimeChart(const SPageTimeChartSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Time Chart"), parent), m_setup(setup)
{
    setObjectName("CPageTimeChart");
}

// Creates the controls from m_setup, shows the first curve and only then connects the signals, so
// that filling the controls does not mark the page as modified.
void CPageTimeChart::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_grid = Check(this, "grid", tr("Grid (else axes)"), m_setup.gridOn != 0);
    m_xSub = Edit(this, "xSub", m_setup.xSubdivisions);
    m_ySub = Edit(this, "ySub", m_setup.ySubdivisions);
    m_xMarks = Edit(this, "xMarks", m_setup.xMarkCount);
    m_yMarks = Edit(this, "yMarks", m_setup.yMarkCount);
    m_xValues = new QLineEdit(ValuesText(m_setup.xMarks), this);
    m_xValues->setObjectName("xMarkValues");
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
    form->addRow(tr("X mark labels:"), m_xValues);
    form->addRow(tr("Y marks:"), m_yMarks);
    form->addRow(m_automatic);
    form->addRow(m_rangeFlag, m_rangeValue);
    form->addRow(tr("Setting 1:"), m_setting1);
    form->addRow(tr("Setting 2:"), m_setting2);
    form->addRow(tr("Setting 4:"), m_setting4);
    layout->addLayout(form);

    m_curves = new QListWidget(this);
    m_curves->setObjectName("curves");
    auto* add = new QPushButton(tr("Add curve"), this);
    add->setObjectName("addCurve");
    auto* remove = new QPushButton(tr("Remove curve"), this);
    remove->setObjectName("removeCurve");
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_curves, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    layout->addLayout(listRow);

    auto* curve = new QGroupBox(tr("Curve"), this);
    auto* curveForm = new QFormLayout(curve);
    m_curveColor = new CColorComboBox(curve);
    m_curveColor->setObjectName("curveColor");
    m_curveColor->SetColorSource(AppServices().GetPalette());
    m_curveName = new QLineEdit(curve);
    m_curveName->setObjectName("curveName");
    m_curveOption = Spin(curve, "curveOption", 0, 255);
    m_curveScale = Check(curve, "curveScale", tr("Own value scale"), false);
    m_scaleOption1 = Spin(curve, "scaleOption1", 0, 255);
    m_scaleOption2 = Spin(curve, "scaleOption2", 0, 255);
    m_scaleOption3 = Spin(curve, "scaleOption3", 0, 255);
    m_scaleBound1 = Spin(curve, "scaleBound1", kIntMin, kIntMax);
    m_scaleBound2 = Spin(curve, "scaleBound2", kIntMin, kIntMax);
    m_yValues = new QLineEdit(curve);
    m_yValues->setObjectName("yMarkValues");
    curveForm->addRow(tr("Colour:"), m_curveColor);
    curveForm->addRow(tr("Name:"), m_curveName);
    curveForm->addRow(tr("Option:"), m_curveOption);
    curveForm->addRow(m_curveScale);
    auto* options = new QHBoxLayout;
    options->addWidget(m_scaleOption1);
    options->addWidget(m_scaleOption2);
    options->addWidget(m_scaleOption3);
    curveForm->addRow(tr("Scale options:"), options);
    auto* bounds = new QHBoxLayout;
    bounds->addWidget(m_scaleBound1);
    bounds->addWidget(m_scaleBound2);
    curveForm->addRow(tr("Scale bounds:"), bounds);
    curveForm->addRow(tr("Y mark labels:"), m_yValues);
    layout->addWidget(curve);

    FillCurveList();
    if (m_curves->count() > 0)
        m_curves->setCurrentRow(0);
    // With no curves the current row is -1, and ShowCurve then empties and disables the curve
    // controls.
    ShowCurve(m_curves->currentRow());

    // The same rules as in refresh below, taken from the set-up. Calling refresh here instead
    // would mark an untouched page as modified.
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
    // The signal is clicked, not toggled, so only the user's action runs refresh and a setChecked
    // from code would not.
    for (QCheckBox* box : {m_grid, m_automatic, m_rangeFlag})
        connect(box, &QCheckBox::clicked, this, refresh);
    auto modified = [this] {
        if (!m_showing)
            SetModified();
    };
    for (QLineEdit* e : {m_xSub, m_ySub, m_xMarks, m_yMarks, m_xValues, m_rangeValue, m_setting1, m_setting2,
                         m_setting4, m_curveName, m_yValues})
        connect(e, &QLineEdit::textChanged, this, modified);
    for (QSpinBox* box : {m_curveOption, m_scaleOption1, m_scaleOption2, m_scaleOption3, m_scaleBound1, m_scaleBound2})
        connect(box, &QSpinBox::valueChanged, this, modified);
    connect(m_curves, &QListWidget::currentRowChanged, this, [this](int r) {
        // The list has already moved to row r, but m_shownCurve still names the curve whose values
        // are in the controls, and that is the one CommitCurve stores.
        if (m_showing)
            return;
        // The curve left behind keeps what was typed; one whose values
        // cannot be read stays chosen.
        if (!CommitCurve()) {
            QSignalBlocker block(m_curves);
            m_curves->setCurrentRow(m_shownCurve);
            return;
        }
        // The committed curve may have a new name, so the list texts are built again. That clears
        // the current row, which is then set back to r with signals blocked, or this handler would
        // run again.
        FillCurveList();
        QSignalBlocker block(m_curves);
        m_curves->setCurrentRow(r);
        ShowCurve(r);
    });
    // The colour goes into the set-up at once; CommitCurve does not read it from the control. The
    // comparison with the stored colour keeps a choice that changes nothing from marking the page
    // as modified.
    connect(m_curveColor, &QComboBox::currentIndexChanged, this, [this] {
        const int r = m_shownCurve;
        if (m_showing || r < 0 || size_t(r) >= m_setup.curves.size() ||
            m_curveColor->GetCurColor() == m_setup.curves[size_t(r)].color)
            return;
        m_setup.curves[size_t(r)].color = m_curveColor->GetCurColor();
        m_curvesChanged = true;
        SetModified();
    });
    connect(m_curveScale, &QCheckBox::clicked, this, [this](bool on) {
        const int r = m_shownCurve;
        // CommitCurve runs while the stored scale flag still has its old value. Switching off
        // therefore saves the options, bounds and labels first, and switching on again brings them
        // back.
        if (r < 0 || size_t(r) >= m_setup.curves.size() || !CommitCurve())
            return;
        m_setup.curves[size_t(r)].scale = on;
        m_curvesChanged = true;
        FillCurveList();
        ShowCurve(r);
        SetModified();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        // The shown curve is committed before the new one is added, because ShowCurve then
        // overwrites the controls and whatever was typed would be lost.
        if (m_setup.curves.size() >= size_t(CUnitTimeChart::kMaxCurves) || !CommitCurve())
            return;
        SPageTimeChartSetup::SCurve curve;
        curve.color = AppServices().GetContrastColor(PanelSettings().g_ProjectBackground);
        m_setup.curves.push_back(curve);
        m_curvesChanged = true;
        FillCurveList();
        ShowCurve(m_curves->count() - 1);
        SetModified();
    });
    // There is no CommitCurve here: what was typed for the curve goes with it, and an unreadable
    // label list cannot block the removal.
    connect(remove, &QPushButton::clicked, this, [this] {
        const int r = m_shownCurve;
        if (r < 0 || size_t(r) >= m_setup.curves.size())
            return;
        m_setup.curves.erase(m_setup.curves.begin() + r);
        m_curvesChanged = true;
        // After the erase, index r belongs to the next curve. With -1, CommitCurve has no curve to
        // store the removed one's values into until ShowCurve sets a new index.
        m_shownCurve = -1;
        FillCurveList();
        // Shows the curve that moved into the gap, or the new last one: removing row 2 of three
        // leaves two, so row 1 is shown. Removing the only curve gives -1.
        ShowCurve(std::min(r, m_curves->count() - 1));
        SetModified();
    });
}

// Leaves the list without a chosen row, and with signals blocked nobody is told. The caller has to
// set the row again, as ShowCurve does.
void CPageTimeChart::FillCurveList()
{
    QSignalBlocker block(m_curves);
    m_curves->clear();
    for (size_t i = 0; i < m_setup.curves.size(); ++i) {
        const SPageTimeChartSetup::SCurve& c = m_setup.curves[i];
        QString text = tr("Curve %1").arg(i);
        if (!c.name.empty())
            text += QStringLiteral(": ") + CCodePage::ToQString(c.name);
        if (c.scale)
            text += tr(" (own scale)");
        m_curves->addItem(text);
    }
}

// Loads a curve into the controls without committing the one shown before, so callers commit first
// if its values are to be kept. A row outside the list shows a default curve with the controls
// disabled.
void CPageTimeChart::ShowCurve(int row)
{
    const bool valid = row >= 0 && size_t(row) < m_setup.curves.size();
    m_showing = true;
    {
        QSignalBlocker block(m_curves);
        m_curves->setCurrentRow(valid ? row : -1);
    }
    m_shownCurve = valid ? row : -1;
    const SPageTimeChartSetup::SCurve shown = valid ? m_setup.curves[size_t(row)] : SPageTimeChartSetup::SCurve{};
    for (QWidget* w : std::initializer_list<QWidget*>{m_curveColor, m_curveName, m_curveOption, m_curveScale})
        w->setEnabled(valid);
    for (QWidget* w : std::initializer_list<QWidget*>{m_scaleOption1, m_scaleOption2, m_scaleOption3, m_scaleBound1,
                                                      m_scaleBound2, m_yValues})
        w->setEnabled(valid && shown.scale);
    if (valid)
        m_curveColor->SetCurColor(shown.color);
    PageTextCheck::Show(m_curveName, shown.name);
    m_curveOption->setValue(shown.option);
    m_curveScale->setChecked(shown.scale);
    m_scaleOption1->setValue(shown.scaleOption1);
    m_scaleOption2->setValue(shown.scaleOption2);
    m_scaleOption3->setValue(shown.scaleOption3);
    m_scaleBound1->setValue(shown.bound1);
    m_scaleBound2->setValue(shown.bound2);
    m_yValues->setText(ValuesText(shown.yMarks));
    m_showing = false;
}

// Both outcomes leave `values` consistent: on success it holds exactly `count` entries, on a
// refusal it is untouched and the edit gets the focus.
bool CPageTimeChart::ReadValues(QLineEdit* edit, std::vector<int32_t>& values, int count)
{
    const QString text = edit->text().trimmed();
    std::vector<int32_t> read;
    // Only a typed list is checked for length. An unedited one is fitted to a new count further
    // down: {5, 6, 7} with a count of 2 becomes {5, 6}, while typing three values for two marks is
    // refused.
    if (text == ValuesText(values)) {
        read = values;
    } else {
        // Empty parts are dropped, so a trailing comma does no harm and an emptied edit gives no
        // values, which the resize below turns into all zeros.
        const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            bool ok = false;
            const int v = part.trimmed().toInt(&ok, 10);
            if (!ok) {
                // Named by the field, as every refusal is.
                const QString name = PageFieldCheck::FieldName(edit).remove('&').remove(':');
                CMessageService::MessageBox(
                    (name.isEmpty() ? QString() : name + ": ") +
                        tr("Please enter the label values as integers separated by commas."),
                    MB_OK | MB_ICONEXCLAMATION);
                edit->setFocus();
                return false;
            }
            read.push_back(v);
        }
        if (read.size() > size_t(count)) {
            CMessageService::MessageBox(tr("Please enter at most %1 label values.").arg(count),
                                        MB_OK | MB_ICONEXCLAMATION);
            edit->setFocus();
            return false;
        }
    }
    read.resize(size_t(count), 0);
    values = std::move(read);
    // The edit shows what was taken, so that reading it again keeps it.
    const QString taken = ValuesText(values);
    if (edit->text() != taken) {
        // The earlier state is put back instead of a plain false, so a caller that had already set
        // the flag keeps it.
        const bool showing = m_showing;
        m_showing = true;
        edit->setText(taken);
        m_showing = showing;
    }
    return true;
}

bool CPageTimeChart::CommitCurve()
{
    const int r = m_shownCurve;
    if (!m_curveName || r < 0 || size_t(r) >= m_setup.curves.size())
        return true;
    // The work is done on a copy, so a refused name or label list leaves the stored curve as it
    // was.
    SPageTimeChartSetup::SCurve c = m_setup.curves[size_t(r)];
    if (!PageTextCheck::Read(m_curveName, c.name, size_t(kMaxNameBytes)))
        return false;
    c.option = m_curveOption->value();
    if (c.scale) {
        c.scaleOption1 = m_scaleOption1->value();
        c.scaleOption2 = m_scaleOption2->value();
        c.scaleOption3 = m_scaleOption3->value();
        c.bound1 = m_scaleBound1->value();
        c.bound2 = m_scaleBound2->value();
        // The marks the Y count edit asks for, when it holds a count.
        bool ok = false;
        // SaveData calls this before it stores the new count in m_setup, so the count is taken
        // from the edit itself. "12" gives 12 marks; an empty text or "0" falls back to the stored
        // count.
        int count = m_yMarks->text().trimmed().toInt(&ok);
        if (!ok || count < 1 || count > CUnitTimeChart::kMaxMarks)
            count = m_setup.yMarkCount;
        if (!ReadValues(m_yValues, c.yMarks, count))
            return false;
    }
    // A curve that was only looked at does not set the flag, and OnApply can then leave the unit's
    // curves alone.
    if (!(c == m_setup.curves[size_t(r)])) {
        m_setup.curves[size_t(r)] = std::move(c);
        m_curvesChanged = true;
    }
    return true;
}

// Reads the page into a copy and stores it once every field has passed, so a refusal does not
// leave m_setup with only some of the new page settings. A page whose controls were not created
// yet has nothing to read.
bool CPageTimeChart::SaveData()
{
    if (!m_grid)
        return true;
    SPageTimeChartSetup v = m_setup;
    if (!ReadEdit(m_xSub, v.xSubdivisions, 1, 255) || !ReadEdit(m_ySub, v.ySubdivisions, 1, 255) ||
        !ReadEdit(m_xMarks, v.xMarkCount, 1, CUnitTimeChart::kMaxMarks) ||
        !ReadEdit(m_yMarks, v.yMarkCount, 1, CUnitTimeChart::kMaxMarks) ||
        !ReadEdit(m_rangeValue, v.rangeValue, kIntMin, kIntMax) || !ReadEdit(m_setting1, v.setting1, kIntMin, kIntMax) ||
        !ReadEdit(m_setting2, v.setting2, kIntMin, kIntMax) || !ReadEdit(m_setting4, v.setting4, kIntMin, kIntMax))
        return false;
    // The X labels need the count just read into v, so this has to follow the ReadEdit calls.
    if (!ReadValues(m_xValues, v.xMarks, v.xMarkCount) || !CommitCurve())
        return false;
    // The flag is only set here, not cleared: once m_setup has the new values, a second SaveData
    // sees no difference, and without the flag OnApply would not write labels taken in by
    // OnKillActive.
    if (v.xMarks != m_setup.xMarks)
        m_xValuesChanged = true;
    // CommitCurve wrote into m_setup after v was copied from it. Without this line the assignment
    // at the end would put the old curves back.
    v.curves = m_setup.curves;
    // A flag read from a file as another non-zero byte stays as it was.
    if ((v.gridOn != 0) != m_grid->isChecked())
        v.gridOn = m_grid->isChecked() ? 1 : 0;
    // For example, a stored 5 with the box ticked stays 5, a 0 becomes 1 when ticked, and any
    // value becomes 0 when the tick is removed.
    if ((v.automatic != 0) != m_automatic->isChecked())
        v.automatic = m_automatic->isChecked() ? 1 : 0;
    if ((v.rangeFlag != 0) != m_rangeFlag->isChecked())
        v.rangeFlag = m_rangeFlag->isChecked() ? 1 : 0;
    m_setup = v;
    return true;
}

// Takes the values into m_setup only; the unit stays unchanged until OnApply.
bool CPageTimeChart::OnKillActive() { return SaveData(); }

bool CPageTimeChart::OnApply()
{
    if (!SaveData())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* chart = sheet ? dynamic_cast<CUnitTimeChart*>(sheet->m_pUnit) : nullptr;
    // Without a sheet, or with a unit of another type, the values stay in m_setup, the change
    // flags stay set and the call still succeeds.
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
    // New marks take the label values of the marks that stay.
    const bool xCountChanged = m_setup.xMarkCount != int(chart->m_xMarks.size());
    // The count is changed before the labels are written, so that they land in the marks that
    // remain. The setter is passed the count less one: 9 for ten marks.
    if (xCountChanged)
        chart->SetXMarkCount(m_setup.xMarkCount - 1);
    if (xCountChanged || m_xValuesChanged) {
        for (size_t i = 0; i < chart->m_xMarks.size(); ++i)
            chart->m_xMarks[i].value = i < m_setup.xMarks.size() ? m_setup.xMarks[i] : 0;
        m_xValuesChanged = false;
    }
    const bool yCountChanged = m_setup.yMarkCount != chart->m_yMarkCount;
    if (yCountChanged)
        chart->SetYMarkCount(m_setup.yMarkCount - 1);
    // A new Y count also calls for writing the curves, even if none was edited, since their marks
    // need label values again.
    if (m_curvesChanged || yCountChanged) {
        // The curves kept keep their marks' bindings.
        const size_t keep = std::min(chart->m_curves.size(), m_setup.curves.size());
        // Curves are paired by index. With three in the unit and five in the set-up, keep is 3 and
        // AddCurve runs for 3 and 4; with five and three, the last two are dropped.
        chart->m_curves.resize(keep);
        for (size_t i = keep; i < m_setup.curves.size(); ++i)
            chart->AddCurve(m_setup.curves[i].color, m_setup.curves[i].scale);
        // The second bound covers the case that AddCurve added fewer curves than were asked for.
        for (size_t i = 0; i < m_setup.curves.size() && i < chart->m_curves.size(); ++i)
            WriteCurve(*chart->m_curves[i], m_setup.curves[i], chart->m_yMarkCount);
        m_curvesChanged = false;
    }
    if (sheet->m_pOwnerWnd)
        sheet->m_pOwnerWnd->update();
    return true;
}
