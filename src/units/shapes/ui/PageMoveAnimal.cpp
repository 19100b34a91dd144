/*
 * Two property pages edit a moving shape: one its path of points and segment times, the other its
 * repeat option and two optional variables. Both work on copies taken in SetUnit, which has to run
 * before OnInitDialog fills the controls from them. On the path page the selected list row decides
 * which copy the edits change, and OnApply checks the typed points before handing the path to the
 * unit. The control page lets the address sheet edit its own variables, and OnApply then creates,
 * updates or removes the unit's bound ones.
 */
#include "units/shapes/ui/PageMoveAnimal.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "model/DownEncoders.h"
#include "model/PageObjectCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitVar.h"
#include "units/shapes/UnitMoveAnimal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {
constexpr int kPointTextId = 58003, kSegmentTextId = 58004;
constexpr int kReadVariableCode = 0x1C;

// A coordinate as typed; one past 32 bits is held at their limit, so that
// the check on apply refuses it rather than taking a cut number.
int Typed(const QString& text)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    // Text that is no number gives 0, so an emptied field counts as coordinate 0.
    return ok ? int(std::clamp<long long>(v, INT_MIN, INT_MAX)) : 0;
}

// A language text with its "%d" / "%f" style fields filled in order.
QString Format(int id, std::initializer_list<QString> args)
{
    QString text = CCodePage::ToQString(UnitServices().LoadString(id));
    for (const QString& a : args) {
        // The search starts at the front each time. A filled-in number holds no percent sign, so
        // the next pass finds the next field. An argument without a field left is appended after a
        // blank instead of being lost.
        static const QRegularExpression field(QStringLiteral("%[-+ 0#]*[0-9]*(\\.[0-9]+)?[a-zA-Z]"));
        const QRegularExpressionMatch m = field.match(text);
        if (m.hasMatch())
            text.replace(m.capturedStart(), m.capturedLength(), a);
        else
            text += QLatin1Char(' ') + a;
    }
    return text;
}
} // namespace

// ---- path page ----------------------------------------------------------------------------

CPageMoveAnimal::CPageMoveAnimal(CUnitMoveAnimal* unit, QWidget* parent) : CPropertyPage(tr("Path"), parent)
{
    setObjectName("CPageMoveAnimal");
    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    m_x = new QLineEdit(this);
    m_x->setObjectName("1016");
    m_y = new QLineEdit(this);
    m_y->setObjectName("1115");
    m_time = new QLineEdit(this);
    m_time->setObjectName("9024");
    m_xLabel = new QLabel(tr("X"), this);
    m_xLabel->setObjectName("1046");
    m_yLabel = new QLabel(tr("Y"), this);
    m_yLabel->setObjectName("1047");
    m_timeLabel = new QLabel(tr("Time (s)"), this);
    m_timeLabel->setObjectName("24004");
    SetUnit(unit);
}

// A null unit leaves the copies as they were, and OnApply then writes nothing.
void CPageMoveAnimal::SetUnit(CUnitMoveAnimal* unit)
{
    m_unit = unit;
    if (!unit)
        return;
    m_points = unit->m_aPoints;
    m_times = unit->m_aTimes;
    // A path of n points has n - 1 segments, and EntryText indexes m_times on that footing.
    // Missing times become 0 and surplus ones are cut. The test for an empty path keeps size() - 1
    // from wrapping round to a huge count.
    m_times.resize(m_points.empty() ? 0 : m_points.size() - 1, 0);
}

uint32_t CPageMoveAnimal::ParseTime(const QString& text)
{
    bool ok = false;
    const float seconds = text.trimmed().toFloat(&ok);
    // Written as a negated comparison so that NaN, for which each comparison is false, gives 0 as
    // negative numbers do.
    if (!ok || !(seconds >= 0.0f))
        return 0;
    // The small addition makes up for float rounding before the cast cuts the fraction. "2.3" is
    // read as about 2.29999995, which would give 22.9999995 and so 22; with the addition it is
    // about 23.00001 and gives 23.
    const double tenths = (double(seconds) + 0.000001) * 10.0;
    // Held at the largest 32-bit value, because converting a double beyond the target's range is
    // undefined.
    return tenths >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(tenths);
}

// The entry must exist. Entry 3 is odd with i = 1, so it shows m_times[1], the time from point 1
// to point 2; a stored 23 reads "2.3".
QString CPageMoveAnimal::EntryText(int entry) const
{
    const size_t i = size_t(entry / 2);
    if (entry % 2 == 0)
        return Format(kPointTextId, {QString::number(m_points[i].x()), QString::number(m_points[i].y())});
    return Format(kSegmentTextId, {QString::number(m_times[i] / 10.0, 'f', 1)});
}

void CPageMoveAnimal::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* grid = new QGridLayout;
    grid->addWidget(m_xLabel, 0, 0);
    grid->addWidget(m_x, 0, 1);
    grid->addWidget(m_yLabel, 1, 0);
    grid->addWidget(m_y, 1, 1);
    grid->addWidget(m_timeLabel, 2, 0);
    grid->addWidget(m_time, 2, 1);
    layout->addLayout(grid);
    m_filling = true;
    // Points and segments alternate and a point ends the list: 3 points give 5 entries, an empty
    // path none.
    const int entries = m_points.empty() ? 0 : int(m_points.size() * 2 - 1);
    for (int e = 0; e < entries; ++e)
        m_list->addItem(EntryText(e));
    m_filling = false;
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { SelectionChanged(); });
    // The parity test keeps a coordinate from landing in a segment row, and the bounds test covers
    // an empty path, where m_selected is 0 with no point behind it. Only the list entry is
    // rewritten; the edit keeps what was typed, so the cursor is not disturbed.
    connect(m_x, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_selected % 2 == 0 && size_t(m_selected / 2) < m_points.size()) {
            m_points[size_t(m_selected / 2)].setX(Typed(t));
            RefreshEntry(m_selected);
            SetModified();
        }
    });
    connect(m_y, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_selected % 2 == 0 && size_t(m_selected / 2) < m_points.size()) {
            m_points[size_t(m_selected / 2)].setY(Typed(t));
            RefreshEntry(m_selected);
            SetModified();
        }
    });
    // Only what the user types counts, not the text the selection fills in.
    connect(m_time, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Here the row must be odd. The edit may show more digits than are kept; selecting the
        // segment again shows the stored tenths.
        if (m_selected % 2 == 1 && size_t(m_selected / 2) < m_times.size()) {
            m_times[size_t(m_selected / 2)] = ParseTime(t);
            RefreshEntry(m_selected);
            SetModified();
        }
    });
    if (entries > 0)
        m_list->setCurrentRow(0);
    // Needed for an empty list, where no row change is signalled: it shows the point fields and
    // hides the time field.
    SelectionChanged();
}

void CPageMoveAnimal::RefreshEntry(int entry)
{
    if (entry < m_list->count())
        m_list->item(entry)->setText(EntryText(entry));
}

void CPageMoveAnimal::SelectionChanged()
{
    if (m_filling)
        return;
    // currentRow() is -1 without a selection; 0 stands in, so the halving and parity tests work on
    // a valid row number.
    m_selected = std::max(0, m_list->currentRow());
    const bool point = m_selected % 2 == 0;
    for (QWidget* w : {static_cast<QWidget*>(m_x), static_cast<QWidget*>(m_y), static_cast<QWidget*>(m_xLabel),
                       static_cast<QWidget*>(m_yLabel)})
        w->setVisible(point);
    m_time->setVisible(!point);
    m_timeLabel->setVisible(!point);
    const size_t i = size_t(m_selected / 2);
    if (point && i < m_points.size()) {
        m_x->setText(QString::number(m_points[i].x()));
        m_y->setText(QString::number(m_points[i].y()));
    } else if (!point && i < m_times.size()) {
        m_time->setText(QString::asprintf("%2.1f", m_times[i] / 10.0));
    }
}

bool CPageMoveAnimal::PathFits()
{
    long long low = 0, high = 0;
    // Without a unit or a known value range there is nothing to check against, so the path passes.
    if (!m_unit || !PanelValueRange(PanelSettings(), low, high))
        return true;
    const std::vector<QPoint>& stored = m_unit->m_aPoints;
    for (size_t i = 0; i < m_points.size(); ++i) {
        // Points as read from the file, and the steps between them, go back
        // as they came; a point typed is held to the width and to the steps
        // from the point before it and to the point after it.
        if (i < stored.size() && stored[i] == m_points[i])
            continue;
        // x and y are checked apart. In 64 bits, adding the range to a coordinate held at the
        // 32-bit limit cannot overflow.
        for (int axis = 0; axis < 2; ++axis) {
            auto at = [axis](const QPoint& p) { return (long long)(axis == 0 ? p.x() : p.y()); };
            long long least = low, most = high;
            // The step from the previous point must lie in low to high. With a range of -100 to
            // 100 and a previous value of 60, least becomes -40 and most stays 100.
            if (i > 0) {
                least = std::max(least, at(m_points[i - 1]) + low);
                most = std::min(most, at(m_points[i - 1]) + high);
            }
            // The step to the next point is next minus this one, so the limits swap sides. With
            // the next value at -50, the bounds are -150 and 50, which lowers most to 50 and
            // leaves -40 to 50 in the example above.
            if (i + 1 < m_points.size()) {
                least = std::max(least, at(m_points[i + 1]) - high);
                most = std::min(most, at(m_points[i + 1]) - low);
            }
            const long long v = at(m_points[i]);
            if (v >= least && v <= most)
                continue;
            // Point i is entry 2i. Selecting it first makes its coordinate fields visible, so that
            // the message refers to a field the user can see and correct.
            m_list->setCurrentRow(int(i * 2));
            return PageFieldCheck::Refuse(axis == 0 ? m_x : m_y, least, most, axis == 0 ? m_xLabel->text()
                                                                                         : m_yLabel->text());
        }
    }
    return true;
}

bool CPageMoveAnimal::OnApply()
{
    // An empty path is not written; the unit keeps its own.
    if (!m_unit || m_points.empty())
        return true;
    // The whole path is checked before the first write, so a refusal leaves the unit unchanged.
    if (!PathFits())
        return false;
    m_unit->SetPath(m_points, m_times);
    m_unit->FitRectToPath();
    return true;
}

// ---- control page -----------------------------------------------------------------------------

CPageMoveCtrl::CPageMoveCtrl(CUnitMoveAnimal* unit, QWidget* parent) : CPropertyPage(tr("Control"), parent)
{
    setObjectName("CPageMoveCtrl");
    m_optionBox = new QCheckBox(tr("Repeat"), this);
    m_optionBox->setObjectName("9386");
    m_enableBox = new QCheckBox(tr("Enable"), this);
    m_enableBox->setObjectName("9397");
    m_resetBox = new QCheckBox(tr("Reset"), this);
    m_resetBox->setObjectName("9398");
    m_enableButton = new QPushButton(this);
    m_enableButton->setObjectName("19004");
    m_resetButton = new QPushButton(this);
    m_resetButton->setObjectName("19005");
    SetUnit(unit);
}

// Defined here because the header only declares CUnit, and deleting through unique_ptr needs the
// complete type.
CPageMoveCtrl::~CPageMoveCtrl() = default;

void CPageMoveCtrl::SetUnit(CUnitMoveAnimal* unit)
{
    m_unit = unit;
    if (!unit)
        return;
    m_option = unit->m_bOption;
    // Both copies are made even when nothing is bound, so that a box ticked later has a variable
    // for its address button to edit.
    m_enableVar = unit->CreateUnitByCode(kReadVariableCode);
    m_resetVar = unit->CreateUnitByCode(kReadVariableCode);
    // Marks a variable as used only if the unit's binding really holds a CUnitVar; otherwise the
    // new copy stays as created and its box starts unticked.
    auto take = [](CUnit* copy, const CUnitBinding& binding, int& used) {
        auto* to = dynamic_cast<CUnitVar*>(copy);
        auto* from = dynamic_cast<const CUnitVar*>(binding.variable.Get());
        if (to && from) {
            to->CopyFrom(from);
            used = 1;
        }
    };
    take(m_enableVar.get(), unit->m_bindEnable, m_enableUsed);
    take(m_resetVar.get(), unit->m_bindReset, m_resetUsed);
}

void CPageMoveCtrl::OnInitDialog()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_optionBox, 0, 0, 1, 2);
    grid->addWidget(m_enableBox, 1, 0);
    grid->addWidget(m_enableButton, 1, 1);
    grid->addWidget(m_resetBox, 2, 0);
    grid->addWidget(m_resetButton, 2, 1);
    grid->setRowStretch(3, 1);
    m_optionBox->setChecked(m_option != 0);
    m_enableBox->setChecked(m_enableUsed != 0);
    m_resetBox->setChecked(m_resetUsed != 0);
    auto caption = [](const std::unique_ptr<CUnit>& var) {
        const auto* v = dynamic_cast<const CUnitVar*>(var.get());
        return v ? CCodePage::ToQString(v->FormatAddress()) : QString();
    };
    m_enableButton->setText(caption(m_enableVar));
    m_resetButton->setText(caption(m_resetVar));
    m_enableButton->setEnabled(m_enableUsed != 0);
    m_resetButton->setEnabled(m_resetUsed != 0);
    connect(m_optionBox, &QCheckBox::clicked, this, [this] { SetModified(); });
    // Unticking only disables the button. The copy keeps its address, so ticking the box again
    // before applying brings it back.
    connect(m_enableBox, &QCheckBox::clicked, this, [this](bool on) {
        m_enableButton->setEnabled(on);
        SetModified();
    });
    connect(m_resetBox, &QCheckBox::clicked, this, [this](bool on) {
        m_resetButton->setEnabled(on);
        SetModified();
    });
    connect(m_enableButton, &QPushButton::clicked, this, [this] { EditAddress(0); });
    connect(m_resetButton, &QPushButton::clicked, this, [this] { EditAddress(1); });
}

// 0 edits the Enable variable, any other value Reset. The sheet is given the page's copy, not the
// unit's variable, so an accepted address reaches the unit only through OnApply.
void CPageMoveCtrl::EditAddress(int which)
{
    CUnit* var = which == 0 ? m_enableVar.get() : m_resetVar.get();
    if (!var)
        return;
    SPropertySheetRequest request;
    request.sheet = "CNoApplySheet";
    request.caption = which == 0 ? QStringLiteral("Enable") : QStringLiteral("Reset");
    auto address = std::make_shared<SPageObjectCommonSetup>();
    address->AddItem(20, 10);
    address->AddStation(0);
    address->AddObject(0);
    address->AddDataType(0);
    address->SetVar(0, var);
    request.AddPage("CPageObjectCommon", std::move(address));
    request.subject = var;
    request.owner = this;
    request.applyButton = false;
    // When the sheet is not accepted, the caption and the modified state stay as they are.
    if (!CPropertySheetService::Show(request))
        return;
    if (const auto* v = dynamic_cast<const CUnitVar*>(var))
        (which == 0 ? m_enableButton : m_resetButton)->setText(CCodePage::ToQString(v->FormatAddress()));
    SetModified();
}

bool CPageMoveCtrl::OnApply()
{
    if (!m_unit)
        return true;
    m_unit->m_bOption = m_optionBox->isChecked() ? 1 : 0;
    auto apply = [this](bool used, CUnitBinding& binding, const std::unique_ptr<CUnit>& edited) {
        // The binding is cleared before the entry leaves m_vars, so it does not refer to a
        // variable that has been removed. The address is kept in old because the search still
        // needs it.
        if (!used) {
            if (CUnit* old = binding.variable) {
                binding.variable = nullptr;
                auto& vars = m_unit->m_vars;
                vars.erase(std::remove_if(vars.begin(), vars.end(), [old](const auto& p) { return p.get() == old; }),
                           vars.end());
            }
            return;
        }
        // A box ticked for the first time has no variable in the unit yet. The new one is handed
        // over to the unit, and the binding keeps what AddVariable returns; if none can be made,
        // the binding stays empty.
        if (!binding.variable) {
            std::unique_ptr<CUnit> made = m_unit->CreateUnitByCode(kReadVariableCode);
            if (!made)
                return;
            binding.variable = m_unit->AddVariable(std::move(made));
        }
        // The contents are copied instead of handing over the edited variable, so the page keeps
        // its copy and can be edited and applied again.
        auto* to = dynamic_cast<CUnitVar*>(binding.variable.Get());
        auto* from = dynamic_cast<const CUnitVar*>(edited.get());
        if (to && from)
            to->CopyFrom(from);
    };
    apply(m_enableBox->isChecked(), m_unit->m_bindEnable, m_enableVar);
    apply(m_resetBox->isChecked(), m_unit->m_bindReset, m_resetVar);
    return true;
}
