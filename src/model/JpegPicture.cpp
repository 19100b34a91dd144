#include "model/JpegPicture.h"

#include "inhouse/FuncPicture.h"

bool CJpegPicture::Load(const QString& path)
{
    QImage picture;
    if (!CFuncPicture::LoadJPG(path, &picture))
        return false;
    m_Picture = std::move(picture);
    return true;
}
