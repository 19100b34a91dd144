// The BMP reader of the function library's picture part ("_LoadDib@20") and
// the picture made of what it read.
#include "FuzzSupport.h"

#include "inhouse/FuncPicture.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    std::vector<uint8_t> header, bits;
    if (CFuncPicture::ReadDib({data, size}, &header, &bits)) {
        const QImage image = CFuncPicture::DibToImage(header, bits);
        if (image.isNull())
            fuzz::Fail("a picture the BMP reader gave cannot be shown");
    }
    return 0;
}
