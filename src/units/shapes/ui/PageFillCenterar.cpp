/*
 * Edits a centre gradient through two colour combos and four hand-drawn sliders, and mirrors it in
 * a preview shape. HandleOffset and ValueAt map a slider's value to a pixel offset and back;
 * painting, hit testing and dragging rely on them, so the two must change together. Mouse events
 * on the slider widget arrive through eventFilter: a press on a handle sets m_nDragHandle, moves
 * write the dragged field through Value, and the release clears it. Drags and colour changes both
 * end in UpdatePreview and Changed.
 */
#include "units/shapes/ui/PageFillCenterar.h"

#include "inhouse/ui/ColorComboBox.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "units/shapes/UnitPaint.h"
#include "units/shapes/ui/GradientPreview.h"
#include "units/shapes/ui/PageFill.h"

#include <QFormLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Names of the four sliders (language strings).
constexpr int kFirstSliderName = 57929;
} // namespace

CPageFillCenterar::CPageFillCenterar(CPropertyPage* page)
    : CFillDialog(page, "CPageFillCenterar"), m_comboCenter(NewColorCombo("9059")),
      m_comboSurround(NewColorCombo("9061"))
{
    m_comboCenter->SetCurColor(0xFFFFFF);
    m_comboSurround->SetCurColor(0);
}

QPoint CPageFillCenterar::SliderOrigin(int slider) { return QPoint(5, 5 + 30 * std::clamp(slider, 0, 3)); }

// The centre sliders are piecewise linear around offset 150: 72 pixels per unit between -1 and 1,
// and 9 pixels per unit beyond. So 0.5 lands at 186, 1 at 222 and 9 at 294. The focus sliders are
// linear, 0.5 giving 6 + 144 = 150.
int CPageFillCenterar::HandleOffset(int slider, float value)
{
    // NaN has no defined conversion to int, so a value that is not finite is placed as 0.
    const double v = std::isfinite(value) ? double(value) : 0.0;
    if (slider >= 2)
        return 6 + int(std::trunc(std::clamp(v, 0.0, 1.0) * 288));
    const double c = std::clamp(v, -9.0, 9.0);
    if (c < -1)
        return 78 + int(std::trunc((c + 1) * 9));
    if (c > 1)
        return 222 + int(std::trunc((c - 1) * 9));
    return 150 + int(std::trunc(c * 72));
}

// Undoes HandleOffset for an x in widget coordinates, so the origin is taken off as well. In the
// outer parts 72 pixels cover 8 units: x = 263 lies 36 pixels beyond 155 + 72, which gives 1 + 36
// * 8 / 72 = 5.
float CPageFillCenterar::ValueAt(int slider, int x)
{
    const QPoint o = SliderOrigin(slider);
    if (slider >= 2) {
        x = std::clamp(x, o.x() + 6, o.x() + 294);
        return float(x - o.x() - 6) / 288.0f;
    }
    const int c = o.x() + 150;
    x = std::clamp(x, c - 144, c + 144);
    if (x < c - 72)
        return -1.0f - float(c - x - 72) * 8.0f / 72.0f;
    if (x > c + 72)
        return 1.0f + float(x - c - 72) * 8.0f / 72.0f;
    return float(x - c) / 72.0f;
}

// Returns a reference because dragging writes through it. An index other than 0, 1 or 2 reaches
// the focus y field.
float& CPageFillCenterar::Value(int slider)
{
    switch (slider) {
    case 0: return m_fCenterX;
    case 1: return m_fCenterY;
    case 2: return m_fFocusX;
    default: return m_fFocusY;
    }
}

QString CPageFillCenterar::SliderLabel(int slider) const
{
    const float v = const_cast<CPageFillCenterar*>(this)->Value(slider);
    // The percentage is cut towards zero, not rounded: 0.29 held as a float is slightly less than
    // 0.29 and shows as 28.
    const int percent = std::isfinite(v) ? int(std::trunc(double(v) * 100)) : 0;
    return CCodePage::ToQString(UnitServices().LoadString(kFirstSliderName + slider)) +
           QString::asprintf("% 2d%%", percent);
}

QRect CPageFillCenterar::FitRect(const QRect& box, int width, int height)
{
    return FitGradientRect(box, width, height);
}

void CPageFillCenterar::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Centre colour"), m_comboCenter);
    form->addRow(tr("Surround colour"), m_comboSurround);
    layout->addLayout(form);
    m_sliders = new QWidget(this);
    m_sliders->setObjectName("Sliders");
    m_sliders->setFixedSize(310, 4 * 30 + 5);
    m_sliders->installEventFilter(this);
    layout->addWidget(m_sliders);
    m_preview = new CGradientPreview(this);
    layout->addWidget(m_preview, 0, Qt::AlignCenter);

    const auto* fill = dynamic_cast<const CPageFill*>(m_page);
    const CUnitPaint* edited = fill ? fill->Unit() : nullptr;
    m_preview->SetShape(MakePreviewShape(edited));
    // The preview keeps the shape's own centre gradient; any other fill
    // shows the dialog's values.
    if (CUnitPaint* shape = m_preview->Shape()) {
        // With a centre fill already on the shape, the preview is left as copied until the first
        // edit here. UpdatePreview would replace its colours, slots and colour bindings with the
        // dialog's.
        const bool own = edited && edited->m_bFillOn && edited->m_nFillStyle == FillCenter;
        shape->m_bFillOn = 1;
        shape->m_nFillStyle = FillCenter;
        if (!own)
            UpdatePreview();
    }
    for (CColorComboBox* combo : {m_comboCenter, m_comboSurround})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            UpdatePreview();
            Changed();
        });
}

// Does nothing until OnInitDialog has made the preview and it holds a shape. Slots 0 to 3 take the
// sliders in Value's order, so renumbering the sliders would also move the gradient's parameters.
void CPageFillCenterar::UpdatePreview()
{
    CUnitPaint* shape = m_preview ? m_preview->Shape() : nullptr;
    if (!shape)
        return;
    shape->m_crFill = m_comboCenter->GetCurColor();
    shape->m_nFill2 = m_comboSurround->GetCurColor();
    for (int i = 0; i < 4; ++i)
        shape->SetSlotFloat(i, Value(i));
    shape->m_bindFillColor[0] = CUnitBinding();
    shape->m_bindFillColor[1] = CUnitBinding();
    shape->m_bCacheStale = 1;
    m_preview->update();
}

void CPageFillCenterar::OnSliderPress(QPoint at)
{
    for (int i = 0; i < 4; ++i) {
        const QPoint o = SliderOrigin(i);
        const int x = o.x() + HandleOffset(i, Value(i));
        // The hit box runs from 3 pixels left of the handle to 2 right of it and is 14 high.
        // Tracks are 30 apart, so boxes of different sliders cannot overlap.
        if (at.x() >= x - 3 && at.x() < x + 3 && at.y() >= o.y() + 12 && at.y() < o.y() + 26) {
            m_nDragHandle = i;
            return;
        }
    }
}

void CPageFillCenterar::OnSliderMove(int x)
{
    if (m_nDragHandle < 0)
        return;
    // The distance between the press and the handle's middle is not kept, so the first move
    // centres the handle on the mouse.
    Value(m_nDragHandle) = ValueAt(m_nDragHandle, x);
    if (m_sliders)
        m_sliders->update();
    UpdatePreview();
    Changed();
}

void CPageFillCenterar::OnSliderRelease() { m_nDragHandle = -1; }

bool CPageFillCenterar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sliders) {
        switch (event->type()) {
        // Returning true keeps the event from the widget's own handlers, so the track and handles
        // are drawn here alone.
        case QEvent::Paint: PaintSliders(m_sliders); return true;
        case QEvent::MouseButtonPress: OnSliderPress(static_cast<QMouseEvent*>(event)->position().toPoint()); return true;
        case QEvent::MouseMove: OnSliderMove(static_cast<QMouseEvent*>(event)->position().toPoint().x()); return true;
        case QEvent::MouseButtonRelease: OnSliderRelease(); return true;
        default: break;
        }
    }
    return CFillDialog::eventFilter(watched, event);
}

void CPageFillCenterar::PaintSliders(QWidget* widget)
{
    QPainter p(widget);
    p.fillRect(widget->rect(), QColor(0xD4, 0xD0, 0xC8));
    const QColor lines[4] = {QColor(0x80, 0x80, 0x80), QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8), Qt::white};
    for (int i = 0; i < 4; ++i) {
        const QPoint o = SliderOrigin(i);
        for (int k = 0; k < 4; ++k) {
            p.setPen(lines[k]);
            p.drawLine(o.x() + 6, o.y() + 18 + k, o.x() + 293, o.y() + 18 + k);
        }
        p.setPen(Qt::black);
        p.drawLine(o.x() + 6, o.y() + 11, o.x() + 6, o.y() + 25);
        p.drawLine(o.x() + 294, o.y() + 11, o.x() + 294, o.y() + 25);
        const int offset = HandleOffset(i, Value(i));
        const int x = o.x() + offset;
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(x - 3, o.y() + 12), QPoint(x + 3, o.y() + 12), QPoint(x, o.y() + 17)}));
        p.drawPolygon(QPolygon({QPoint(x - 3, o.y() + 26), QPoint(x + 3, o.y() + 26), QPoint(x, o.y() + 21)}));
        p.setPen(QColor(0, 0, 255));
        // Right of the middle the label goes to the left of the handle, otherwise to its right,
        // which keeps it within the track's width.
        if (offset > 150)
            p.drawText(QRect(x - 133, o.y(), 130, 16), Qt::AlignRight | Qt::AlignVCenter, SliderLabel(i));
        else
            p.drawText(QRect(x + 3, o.y(), 124, 16), Qt::AlignLeft | Qt::AlignVCenter, SliderLabel(i));
    }
}
