// The JPEG reader of the function library's picture part ("_LoadJPG@8") and
// the picture unit's loader.
#include "FuzzSupport.h"

#include "inhouse/FuncPicture.h"
#include "model/JpegPicture.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const QString path = QString::fromStdString(fuzz::TempFile("picture.jpg", data, size));
    QImage picture;
    (void)CFuncPicture::LoadJPG(path, &picture);
    CJpegPicture jpeg;
    (void)jpeg.Load(path);
    return 0;
}
