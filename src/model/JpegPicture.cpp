#include "model/JpegPicture.h"

#include "model/PictureFunctions.h"

bool CJpegPicture::Load(const QString& path)
{
    // JPEG files are decoded by the function library loaded at start-up.
    const IPictureFunctions* library = PictureFunctions();
    if (!library || !library->HasExport("_LoadJPG@8"))
        return false;
    QImage picture;
    if (!library->LoadJPG(path, &picture))
        return false;
    m_Picture = std::move(picture);
    return true;
}
