#pragma once

#include <QImage>
#include <QString>

// Holder of a decoded JPEG picture, through which the picture unit loads
// JPEG files (the function library decodes them).
class CJpegPicture
{
public:
    CJpegPicture() = default;
    virtual ~CJpegPicture() = default;

    // Decodes the file through the function library in use. False when no
    // library is loaded or the file cannot be decoded; the picture held then
    // stays as it was.
    bool Load(const QString& path);
    bool IsLoaded() const { return !m_Picture.isNull(); }
    // The picture as a 32-bit bitmap of its own size; null when none is loaded.
    QImage GetBitmap() const { return m_Picture; }

private:
    QImage m_Picture;
};
