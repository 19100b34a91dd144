/*
 * Paints a small preview of an alternative. PictureRect works out where it goes, and Paint draws
 * the unit unscaled off screen, then stretches the result into that place.
 */
#include "units/data/ui/AlterPreview.h"

#include "model/Unit.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

QRect CAlterPreview::PictureRect(int width, int height)
{
    if (width == 0 || height == 0)
        return QRect();
    const double w = width, h = height;
    const double areaW = kArea.width(), areaH = kArea.height();
    if (w / h > areaW / areaH) {
        // For 400 x 100 the width fills the 200 and the height becomes 50, centred at y 40 + (155
        // - 50) / 2 = 92.
        const int ph = int(h * (areaW / w));
        return QRect(kArea.x(), kArea.y() + (kArea.height() - ph) / 2, kArea.width(), ph);
    }
    const int pw = int(w * (areaH / h));
    return QRect(kArea.x() + (kArea.width() - pw) / 2, kArea.y(), pw, kArea.height());
}

void CAlterPreview::Paint(QPainter& painter, CUnit& alternative)
{
    painter.fillRect(kArea, Qt::white);
    const QRect r = GdiRect::Normalized(alternative.FieldRect());
    const QRect target = PictureRect(alternative.m_width, alternative.m_height);
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    if (target.isEmpty() || right <= 0 || bottom <= 0 || r.width() <= 0 || r.height() <= 0)
        return;
    // The picture reaches from the origin to the field's far corner, so the unit can draw at its
    // own coordinates; only the part r is copied below.
    QImage picture(right, bottom, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        CDC dc(&picture);
        alternative.Draw(&dc, true);
    }
    painter.drawImage(QRect(target.x(), target.y(), std::abs(target.width()), std::abs(target.height())), picture, r);
}
