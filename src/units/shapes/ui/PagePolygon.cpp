/*
 * Edits a list of vertices as text and carries the result back to the unit. The list lines are the
 * working copy: FillPointList writes them from the unit and keeps the same points in
 * m_shownPoints, the key handlers rewrite them in place, and OnApply parses them back and stores
 * them if they differ from that snapshot. A rotation takes another path: OnRotate just notes the
 * angle, and OnApply turns the unit's own points by it before it looks at the list. A line's
 * number must match its row throughout, since ParsePointLine rejects one that does not.
 */
#include "units/shapes/ui/PagePolygon.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "model/DownEncoders.h"
#include "model/PanelSettings.h"
#include "units/shapes/UnitPaintFold.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kPi = 3.141592653589793;
} // namespace

CPagePolygon::CPagePolygon(const SPagePolygonSetup& setup, CUnitPaintFold* unit, QWidget* parent)
    : CPropertyPage(tr("Polygon"), parent), m_bOpen(setup.open), m_unit(unit)
{
    setObjectName("CPagePolygon");
}

// The index counts from 0 and the text from 1: index 0 with the point (10, -5) gives "P1=[10,-5]".
QString CPagePolygon::FormatPointLine(int index, QPoint p)
{
    return QString("P%1=[%2,%3]").arg(index + 1).arg(p.x()).arg(p.y());
}

bool CPagePolygon::ParsePointLine(const QString& text, int index, QPoint& out)
{
    static const QRegularExpression pattern(R"(^P(\d+)=\[\s*([+-]?\d+)\s*,\s*([+-]?\d+)\s*\]$)");
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    // A line number too long for an int converts to 0, which equals no row's number, so it is
    // rejected here as well.
    if (!m.hasMatch() || m.captured(1).toInt() != index + 1)
        return false;
    // The pattern accepts digits of any length, so a coordinate past the int range is caught by
    // these flags; `out` is written only once both have passed.
    bool okX = false, okY = false;
    const int x = m.captured(2).toInt(&okX), y = m.captured(3).toInt(&okY);
    if (!okX || !okY)
        return false;
    out = QPoint(x, y);
    return true;
}

void CPagePolygon::OnInitDialog()
{
    m_check = new QCheckBox(tr("Open polyline"), this);
    m_check->setObjectName("1253");
    m_check->setChecked(m_bOpen != 0);
    connect(m_check, &QCheckBox::clicked, this, [this] { SetModified(); });
    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    // The filter lets the page see keys before the list and the edits handle them; see
    // eventFilter.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelchangePoints(); });
    m_editX = new QLineEdit(this);
    m_editX->setObjectName("1016");
    m_editX->installEventFilter(this);
    m_editY = new QLineEdit(this);
    m_editY->setObjectName("1115");
    m_editY->installEventFilter(this);
    auto* rotate = new QPushButton(tr("Rotate..."), this);
    rotate->setObjectName("9069");
    connect(rotate, &QPushButton::clicked, this, [this] { OnRotate(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    layout->addWidget(m_list);
    auto* form = new QFormLayout;
    form->addRow(tr("X"), m_editX);
    form->addRow(tr("Y"), m_editY);
    layout->addLayout(form);
    layout->addWidget(rotate);
    // Comes last because it fills the list and then, through OnSelchangePoints, both edits.
    FillPointList();
}

// The trailing empty line is not a vertex. Without a unit the list has no lines at all, and the
// lower bound keeps the result at 0 instead of -1.
int CPagePolygon::VertexLines() const { return m_list ? std::max(0, m_list->count() - 1) : 0; }

void CPagePolygon::FillPointList()
{
    if (!m_list || !m_unit)
        return;
    m_shownPoints = m_unit->PixelPoints(true);
    // Clearing and refilling would otherwise run OnSelchangePoints on a half-built list.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (size_t i = 0; i < m_shownPoints.size(); ++i)
        m_list->addItem(FormatPointLine(int(i), m_shownPoints[i]));
    m_list->addItem(QString());
    // Rows count from 0, so with three points this is row 3, the empty line: Enter then adds a
    // vertex and does not overwrite one.
    if (!m_shownPoints.empty())
        m_list->setCurrentRow(int(m_shownPoints.size()));
    // The blocked signals did not report the new row, so the edits are brought up to date by hand.
    OnSelchangePoints();
}

void CPagePolygon::OnSelchangePoints()
{
    if (!m_list || !m_editX)
        return;
    const int sel = m_list->currentRow();
    if (sel < 0)
        return;
    QPoint p;
    if (sel >= VertexLines() || !ParsePointLine(m_list->item(sel)->text(), sel, p)) {
        m_editX->clear();
        m_editY->clear();
        return;
    }
    m_editX->setText(QString::number(p.x()));
    m_editY->setText(QString::number(p.y()));
}

// Keeps the angle for OnApply and leaves the list as it is. A second rotation before the apply
// replaces the first: 30 and then 45 turns by 45, not 75.
void CPagePolygon::OnRotate()
{
    double angle = 0;
    bool accepted = false;
    if (m_askAngle) {
        accepted = m_askAngle(angle);
    } else {
        CPageAngle dialog(this);
        accepted = dialog.exec() == QDialog::Accepted;
        angle = dialog.GetAngle();
    }
    if (!accepted)
        return;
    m_dAngle = angle;
    SetModified();
}

bool CPagePolygon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        if (watched == m_list && OnListKey(key->key(), shift))
            return true;
        if ((watched == m_editX || watched == m_editY) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            OnEnter();
            return true;
        }
    }
    return CPropertyPage::eventFilter(watched, event);
}

bool CPagePolygon::OnListKey(int key, bool shift)
{
    const int sel = m_list->currentRow(), n = VertexLines();
    // Exchanges the points and leaves the numbers with their rows: P1=[1,2], P2=[3,4] becomes
    // P1=[3,4], P2=[1,2].
    auto swapLines = [&](int a, int b) {
        QPoint pa, pb;
        if (!ParsePointLine(m_list->item(a)->text(), a, pa) || !ParsePointLine(m_list->item(b)->text(), b, pb))
            return;
        m_list->item(a)->setText(FormatPointLine(a, pb));
        m_list->item(b)->setText(FormatPointLine(b, pa));
    };
    // The bounds keep the empty line last: it cannot move up, and the last vertex cannot move
    // below it. The key is consumed even when nothing moves, so the list does not act on it.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && shift) {
        if (key == Qt::Key_Up && sel >= 1 && sel < n) {
            swapLines(sel - 1, sel);
            m_list->setCurrentRow(sel - 1);
            OnSelchangePoints();
            SetModified();
        } else if (key == Qt::Key_Down && sel >= 0 && sel < n - 1) {
            swapLines(sel, sel + 1);
            m_list->setCurrentRow(sel + 1);
            OnSelchangePoints();
            SetModified();
        }
        return true;
    }
    if (key == Qt::Key_Delete && sel >= 0 && sel < n) {
        // takeItem hands the item over to the caller, which must delete it.
        delete m_list->takeItem(sel);
        // n is still the count before the removal. Each later line now sits one row above its
        // number, so it is parsed with the old index and written with the new one: after deleting
        // row 1 of 4, P3 becomes P2 and P4 becomes P3.
        for (int i = sel; i < n - 1; ++i) {
            QPoint p;
            if (ParsePointLine(m_list->item(i)->text(), i + 1, p))
                m_list->item(i)->setText(FormatPointLine(i, p));
        }
        // The selection stays on the same row, which now holds the next vertex, or the empty line
        // if the last vertex went.
        m_list->setCurrentRow(sel < n - 1 ? sel : n - 1);
        // Needed although the row change has a signal: setCurrentRow emits none when that row is
        // already current.
        OnSelchangePoints();
        SetModified();
    }
    return false;
}

void CPagePolygon::OnEnter()
{
    bool okX = false, okY = false;
    // Parsed wider than int so that a number just past 32 bits still reaches the range check
    // below.
    const long long x = m_editX->text().trimmed().toLongLong(&okX), y = m_editY->text().trimmed().toLongLong(&okY);
    const int sel = m_list->currentRow();
    if (sel < 0)
        return;
    // The points go to the panel in its value width, which would cut a
    // larger number: one past it is refused and the list stays as it was.
    long long low = INT32_MIN, high = INT32_MAX;
    PanelValueRange(PanelSettings(), low, high);
    if ((okX && !PageFieldCheck::InRange(m_editX, x, low, high)) ||
        (okY && !PageFieldCheck::InRange(m_editY, y, low, high)))
        return;
    // A field that did not parse counts as 0.
    const int xv = okX ? int(x) : 0, yv = okY ? int(y) : 0;
    if (sel == VertexLines()) {
        // On the empty line a point needs at least one positive coordinate: (0, 5) is added, (0,
        // 0) and (-5, 0) are not. Enter on two blank edits therefore adds nothing.
        if (xv <= 0 && yv <= 0)
            return;
        // The panel counts vertices in one byte.
        if (size_t(VertexLines()) >= CUnitPaintFold::kMaxVertices)
            return;
        // Inserting at the empty line's row pushes that line down, so it stays last.
        m_list->insertItem(sel, FormatPointLine(sel, QPoint(xv, yv)));
        m_list->setCurrentRow(sel);
    } else {
        m_list->item(sel)->setText(FormatPointLine(sel, QPoint(xv, yv)));
        m_list->setCurrentRow(sel);
    }
    SetModified();
}

// Gives radians in (-pi, pi], with y turned round because screen y grows downwards. The vertical
// case avoids a division by zero, and atan covers the right half alone, so points on the left are
// shifted by pi: about (0, 0), the point (-10, 10) has slope 1 and yields pi/4 - pi = -3pi/4.
double CPagePolygon::AngleOfPoint(int x, int y) const
{
    const int cx = m_ptCenter.x(), cy = m_ptCenter.y();
    if (x == cx)
        return y < cy ? kPi / 2 : -kPi / 2;
    const double s = (double(cy) - y) / (double(x) - cx);
    if (x > cx)
        return std::atan(s);
    return y > cy ? std::atan(s) - kPi : std::atan(s) + kPi;
}

void CPagePolygon::RotatePoints(std::vector<QPoint>& points) const
{
    const int cx = m_ptCenter.x(), cy = m_ptCenter.y();
    for (QPoint& p : points) {
        const double a = AngleOfPoint(p.x(), p.y()) + kPi * m_dAngle / 180;
        // 64 bits keep the squares from overflowing: an offset of 50000 squared is already
        // 2500000000.
        const int64_t dx = int64_t(p.x()) - cx, dy = int64_t(p.y()) - cy;
        // Radius and coordinates are cut to whole pixels: about (100, 100), the point (110, 110)
        // has radius 14 and a turn of 90 degrees puts it at (109, 90).
        const double r = std::trunc(std::sqrt(double(dx * dx + dy * dy)));
        p = QPoint(int(std::trunc(cx + std::cos(a) * r)), int(std::trunc(cy + std::sin(a) * -r)));
    }
}

bool CPagePolygon::OnApply()
{
    if (m_check)
        m_bOpen = m_check->isChecked() ? 1 : 0;
    if (!m_unit)
        return true;
    CUnitPaintFold& unit = *m_unit;
    unit.m_bOpen = m_bOpen;
    if (m_dAngle != 0) {
        // RotatePoints reads the centre from this member, so it must be set first; the unit's
        // position is the pivot.
        m_ptCenter = QPoint(unit.m_x, unit.m_y);
        std::vector<QPoint> points = unit.PixelPoints(false);
        RotatePoints(points);
        if (!points.empty()) {
            int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
            for (const QPoint& p : points) {
                minX = std::min(minX, p.x());
                minY = std::min(minY, p.y());
                maxX = std::max(maxX, p.x());
                maxY = std::max(maxY, p.y());
            }
            // The size is the plain difference of the extremes: x from 10 to 30 gives a width of
            // 20.
            const QRect box(minX, minY, maxX - minX, maxY - minY);
            unit.SetNormalizedFrom(points, box);
            unit.m_width = box.width();
            unit.m_height = box.height();
            unit.CommitGeometry();
        }
        // Cleared so that the next apply does not turn the points again.
        m_dAngle = 0;
        unit.m_bCacheStale = 1;
    }
    if (m_list) {
        const int n = VertexLines();
        std::vector<QPoint> lines;
        for (int i = 0; i < n; ++i) {
            QPoint p;
            if (ParsePointLine(m_list->item(i)->text(), i, p))
                lines.push_back(p);
        }
        // Untouched lines still equal the snapshot taken before the rotation, so they do not
        // overwrite the turned points.
        if (lines != m_shownPoints) {
            int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
            for (const QPoint& p : lines) {
                minX = std::min(minX, p.x());
                minY = std::min(minY, p.y());
                maxX = std::max(maxX, p.x());
                maxY = std::max(maxY, p.y());
            }
            unit.SetNormalizedFrom(lines, QRect(minX, minY, maxX - minX, maxY - minY));
            unit.m_bCacheStale = 1;
        }
        // Takes a new snapshot from the unit, so the next apply compares with what is stored now.
        FillPointList();
    }
    return true;
}

CPageAngle::CPageAngle(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Rotate"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("1329");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // GetAngle reads m_strAngle, not the edit, so the text must be copied before the dialog
    // closes; Cancel leaves it unchanged.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_strAngle = m_edit->text();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Angle (degrees)"), m_edit);
    form->addRow(buttons);
}

double CPageAngle::GetAngle() const
{
    // As atof: the leading number of the text, 0 when there is none.
    static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    const QRegularExpressionMatch m = number.match(m_strAngle);
    const double v = m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
    // The sign of the number is kept: "-450" gives -90. A full turn such as "360" gives 0, which
    // OnApply takes as no rotation.
    return std::fmod(v, 360.0);
}
