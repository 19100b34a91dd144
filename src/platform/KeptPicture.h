#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

// Pictures kept in place of drawing: panel fonts and text effects have no
// smoothed edges, so what they paint into a premultiplied picture is opaque
// or clear pixel by pixel, and that picture drawn over a target at whole
// device pixels gives the pixels of painting the same straight onto it.

// Whether every pixel of a premultiplied picture is opaque or clear.
inline bool OpaqueOrClear(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 0 && qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// Whether the painter's target takes kept pictures: a raster target at
// device pixel ratio 1 painted at full opacity without a window or viewport
// of the painter's own, of 32-bit pixels when it is an image.
inline bool TakesKeptPictures(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = painter.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device || painter.opacity() != 1.0
        || device->devicePixelRatio() != 1.0 || painter.viewTransformEnabled())
        return false;
    if (device->devType() != QInternal::Image)
        return true;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}
