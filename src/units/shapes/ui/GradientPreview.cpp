/*
 * Shows a gradient while it is being edited, by drawing a copy of the shape instead of the shape
 * itself. MakePreviewShape makes the copy by writing and reading a record, and SetShape takes
 * ownership of it. Each paint then renders the copy afresh on a scratch picture and scales its
 * rectangle into the place FitGradientRect finds.
 */
#include "units/shapes/ui/GradientPreview.h"

#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "platform/Dc.h"
#include "units/shapes/UnitPaint.h"

#include <QImage>
#include <QPainter>

#include <cmath>

QRect FitGradientRect(const QRect& box, int width, int height)
{
    // `r` and `b` lie one past the last pixel, unlike QRect::right() and bottom(), so that l + r -
    // width centres exactly.
    const int l = box.x(), t = box.y(), r = box.x() + box.width(), b = box.y() + box.height();
    if (width <= 0 || height <= 0 || box.width() <= 0 || box.height() <= 0)
        return box;
    // In a box of 130 x 120 at the origin, a shape of 60 x 40 lands at (35, 40) in its own size.
    // One that equals the box on either axis is scaled below.
    if (width < box.width() && height < box.height())
        return QRect(QPoint((l + r - width) >> 1, (t + b - height) >> 1), QSize(width, height));
    const double ratio = double(width) / height, boxRatio = double(box.width()) / box.height();
    if (ratio < boxRatio) {
        // For a shape of 100 x 200 in a 130 x 120 box the scale is 0.6, the edges round to 35 and
        // 95, and the result is 60 wide and 120 high.
        const double s = double(box.height()) / height;
        const int left = int(std::trunc((l + r - width * s) / 2 + 0.5));
        const int right = int(std::trunc((l + r + width * s) / 2 + 0.5));
        return QRect(left, t, right - left, box.height());
    }
    const double s = double(box.width()) / width;
    const int top = int(std::trunc((t + b - height * s) / 2 + 0.5));
    const int bottom = int(std::trunc((t + b + height * s) / 2 + 0.5));
    return QRect(l, top, box.width(), bottom - top);
}

std::unique_ptr<CUnitPaint> MakePreviewShape(const CUnit* shape)
{
    if (!shape)
        return nullptr;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*shape);
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<CUnit> copy = CUnitRecord::FromBytes(bytes, CUnitFactory::RecordFactory());
    auto* paint = dynamic_cast<CUnitPaint*>(copy.get());
    if (!paint)
        return nullptr;
    // Both pointers name one object, so `copy` must let go before the new owner takes it. On the
    // failed cast above, `copy` still deletes the object.
    copy.release();
    return std::unique_ptr<CUnitPaint>(paint);
}

CGradientPreview::CGradientPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName("GradientPreview");
    setFixedSize(130, 120);
}

void CGradientPreview::SetShape(std::unique_ptr<CUnitPaint> shape)
{
    m_shape = std::move(shape);
    update();
}

QImage CGradientPreview::Render() const
{
    QImage out(size(), QImage::Format_RGB32);
    out.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter p(&out);
    const QRect box(0, 0, width(), height());
    p.fillRect(box, Qt::white);
    if (m_shape) {
        QImage scratch(kScratchWidth, kScratchHeight, QImage::Format_RGB32);
        scratch.fill(Qt::white);
        {
            // Shape() hands the copy out for changes, so a cached rendering may be out of date.
            // The enclosing block ends the CDC before `scratch` is read.
            m_shape->m_bCacheStale = 1;
            CDC dc(&scratch);
            m_shape->Draw(&dc, true);
        }
        const QRect shape(m_shape->m_x, m_shape->m_y, m_shape->m_width, m_shape->m_height);
        const QRect fit = FitGradientRect(box, shape.width(), shape.height());
        // The margin keeps the picture clear of the border lines drawn last.
        const QRect target = fit.adjusted(2, 2, -2, -2);
        if (target.width() > 0 && target.height() > 0 && shape.width() > 0 && shape.height() > 0)
            p.drawImage(target, scratch, shape);
    }
    // The sunken border.
    const int l = box.left(), t = box.top(), r = box.x() + box.width(), b = box.y() + box.height();
    auto line = [&p](QColor c, std::initializer_list<QPoint> points) {
        p.setPen(c);
        const QPoint* prev = nullptr;
        for (const QPoint& q : points) {
            if (prev)
                p.drawLine(*prev, q);
            prev = &q;
        }
    };
    line(QColor(0x80, 0x80, 0x80), {{l, b - 1}, {l, t}, {r - 1, t}});
    line(QColor(0x40, 0x40, 0x40), {{l + 1, b - 2}, {l + 1, t + 1}, {r - 2, t + 1}});
    line(QColor(0xD4, 0xD0, 0xC8), {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t}});
    return out;
}

void CGradientPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Render());
}
