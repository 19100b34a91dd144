/*
 * Edits an arc through two property pages. CPageArc keeps the typed values in m_values and the
 * ones last shown in m_shown, and on apply the difference between them decides which angles and
 * points move. The arc then works out its geometry, which is checked against the screen, rolled
 * back if refused, and otherwise committed and read back into the edits. CPagePie just carries the
 * pie flag to the arc.
 */
#include "units/shapes/ui/PageArc.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "model/PanelSettings.h"
#include "platform/GdiRect.h"
#include "platform/MessageService.h"
#include "units/shapes/UnitPaintArc.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {
// Controls in the order of the page's fields.
constexpr const char* kIds[6] = {"1116", "1017", "1130", "1016", "1114", "1115"};

// The index follows kIds and the labels in OnInitDialog, so 0 is the end angle in all three. A
// change of order in one list must be made in the others, or an edit would fill another value.
int* Field(SPageArcSetup& s, int i)
{
    int* fields[6] = {&s.endAngle, &s.startAngle, &s.endX, &s.startX, &s.endY, &s.startY};
    return fields[i];
}
} // namespace

CPageArc::CPageArc(const SPageArcSetup& setup, CUnitPaintArc* unit, QWidget* parent)
    : CPropertyPage(tr("Arc"), parent), m_values(setup), m_shown(setup), m_unit(unit)
{
    setObjectName("CPageArc");
}

void CPageArc::OnInitDialog()
{
    const QString labels[6] = {tr("End angle"), tr("Start angle"), tr("End x"),
                               tr("Start x"),   tr("End y"),       tr("Start y")};
    auto* form = new QFormLayout(this);
    for (int i = 0; i < 6; ++i) {
        m_edits[i] = new QLineEdit(QString::number(*Field(m_values, i)), this);
        m_edits[i]->setObjectName(kIds[i]);
        m_edits[i]->installEventFilter(this);
        // textEdited reports typing but not setText, so the values OnApply writes back do not mark
        // the page modified again.
        connect(m_edits[i], &QLineEdit::textEdited, this, [this] { SetModified(); });
        form->addRow(labels[i], m_edits[i]);
    }
}

// The focus is moved by a zero timer because the change of focus is still under way when FocusOut
// arrives. With the edit as its context, the call is dropped if the edit is destroyed first. The
// event is not consumed and goes on to the base class.
bool CPageArc::eventFilter(QObject* watched, QEvent* event)
{
    // An edit left empty takes the focus back.
    if (event->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->text().isEmpty())
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    return CPropertyPage::eventFilter(watched, event);
}

bool CPageArc::SaveData()
{
    // Without OnInitDialog there are no edits to read, and m_values holds what the constructor was
    // given.
    if (!m_edits[0])
        return true;
    // Collected in a local, so that a refused field leaves m_values as a whole unchanged.
    SPageArcSetup values;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const int v = m_edits[i]->text().trimmed().toInt(&ok, 10);
        if (!ok)
            return PageFieldCheck::RefuseTyped(m_edits[i], INT32_MIN, INT32_MAX);
        *Field(values, i) = v;
    }
    m_values = values;
    return true;
}

bool CPageArc::OnKillActive() { return SaveData(); }

bool CPageArc::OnApply()
{
    if (!SaveData())
        return false;
    // Nothing edited: the arc stays as it is, whatever its own copies say.
    bool edited = false;
    for (int i = 0; i < 6; ++i)
        edited = edited || *Field(m_values, i) != *Field(m_shown, i);
    if (!m_unit || !edited)
        return true;
    CUnitPaintArc& arc = *m_unit;
    const QPoint start(m_values.startX, m_values.startY), end(m_values.endX, m_values.endY);
    // Points, angles and rectangle are kept together for the rollback below.
    const QPoint oldStart = arc.m_ptStart, oldEnd = arc.m_ptEnd;
    const int oldStartAngle = arc.m_nStartAngle, oldEndAngle = arc.m_nEndAngle;
    const QRect oldRect(arc.m_x, arc.m_y, arc.m_width, arc.m_height);
    // Angles win over points where both were edited. A typed angle stays as
    // typed (in whole degrees from 0 to 359); its point is the ellipse's
    // pixel at that angle. A typed point goes onto the ellipse along the ray
    // through it, and its angle is the point's.
    const bool startAngleTyped = m_values.startAngle != m_shown.startAngle;
    const bool endAngleTyped = m_values.endAngle != m_shown.endAngle;
    const bool startPointTyped = !startAngleTyped && start != QPoint(m_shown.startX, m_shown.startY);
    const bool endPointTyped = !endAngleTyped && end != QPoint(m_shown.endX, m_shown.endY);
    if (startAngleTyped)
        arc.m_ptStart = arc.PointAtAngle(m_values.startAngle);
    else if (startPointTyped)
        arc.m_ptStart = arc.ArcPointOnEllipse(start);
    if (endAngleTyped)
        arc.m_ptEnd = arc.PointAtAngle(m_values.endAngle);
    else if (endPointTyped)
        arc.m_ptEnd = arc.ArcPointOnEllipse(end);
    // Both angles are worked out again from the points, but that result is kept just for a typed
    // point. A typed angle and an untouched one are put back below, as a point in whole pixels
    // need not give the same degree again.
    arc.UpdateAngles();
    // The remainder takes the sign of `v` in C++, hence the second step: -30 gives -30, then 330,
    // while 370 gives 10.
    auto degrees = [](int v) { return ((v % 360) + 360) % 360; };
    arc.m_nStartAngle = startAngleTyped ? degrees(m_values.startAngle) : startPointTyped ? arc.m_nStartAngle : oldStartAngle;
    arc.m_nEndAngle = endAngleTyped ? degrees(m_values.endAngle) : endPointTyped ? arc.m_nEndAngle : oldEndAngle;
    // Has to follow the final points and angles; the check below reads the rectangle it leaves.
    arc.SetRectFromBounds();
    // The points lie in the ellipse's rectangle; where that reaches beyond
    // the screen, the pie may not follow it there.
    const QRect placed = GdiRect::Normalized(QRect(arc.m_x, arc.m_y, arc.m_width, arc.m_height));
    const QRect before = GdiRect::Normalized(oldRect);
    // Each edge may reach as far as the screen or as far as it already did. On a screen 800 wide,
    // an arc whose right edge was at 820 may stay there but not go to 821, and one that ended at
    // 700 may grow to 800. A screen size of 0 turns the check off.
    const int screenWidth = PanelSettings().g_PanelWidth, screenHeight = PanelSettings().g_PanelHeight;
    // Off the screen, or further off than the arc already was.
    if (screenWidth > 0 && screenHeight > 0
        && (placed.x() < std::min(before.x(), 0) || placed.y() < std::min(before.y(), 0)
        || GdiRect::Right(placed) > std::max(GdiRect::Right(before), screenWidth)
            || GdiRect::Bottom(placed) > std::max(GdiRect::Bottom(before), screenHeight))) {
        // Everything goes back before the cache flag and the commit, so a refusal leaves the arc
        // as it was. m_values and m_shown still differ, so the next apply tries the typed values
        // again.
        arc.m_ptStart = oldStart;
        arc.m_ptEnd = oldEnd;
        arc.m_nStartAngle = oldStartAngle;
        arc.m_nEndAngle = oldEndAngle;
        arc.m_x = oldRect.x();
        arc.m_y = oldRect.y();
        arc.m_width = oldRect.width();
        arc.m_height = oldRect.height();
        CMessageService::MessageBox(tr("With these angles and points the arc would reach beyond the screen."),
                                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    arc.m_bCacheStale = 1;
    arc.CommitGeometry();
    // Show what the arc made of the values.
    m_values = {};
    m_values.endAngle = arc.m_nEndAngle;
    m_values.startAngle = arc.m_nStartAngle;
    m_values.endX = arc.m_ptEnd.x();
    m_values.startX = arc.m_ptStart.x();
    m_values.endY = arc.m_ptEnd.y();
    m_values.startY = arc.m_ptStart.y();
    // With both sets equal, another apply without an edit changes nothing. A typed angle of 370
    // now shows as 10.
    m_shown = m_values;
    if (m_edits[0])
        for (int i = 0; i < 6; ++i)
            m_edits[i]->setText(QString::number(*Field(m_values, i)));
    return true;
}

CPagePie::CPagePie(const SPagePieSetup& setup, CUnitPaintArc* unit, QWidget* parent)
    : CPropertyPage(tr("Pie"), parent), m_bPie(setup.pie), m_unit(unit)
{
    setObjectName("CPagePie");
}

void CPagePie::OnInitDialog()
{
    m_check = new QCheckBox(tr("Pie"), this);
    m_check->setObjectName("1253");
    m_check->setChecked(m_bPie != 0);
    // clicked is emitted for the user's action and not for setChecked.
    connect(m_check, &QCheckBox::clicked, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(m_check);
}

bool CPagePie::OnApply()
{
    // Without a check box, m_bPie keeps the value it already has and is still passed to the arc.
    if (m_check)
        m_bPie = m_check->isChecked() ? 1 : 0;
    if (m_unit) {
        m_unit->m_bPie = m_bPie;
        m_unit->m_bCacheStale = 1;
    }
    return true;
}
