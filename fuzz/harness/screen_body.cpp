// A screen body of a project file: two bytes of format version, then the
// body. The screen is then used as the editor and the compiler use it.
#include "FuzzSupport.h"

#include "model/Pic.h"
#include "platform/ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    if (size < 2)
        return 0;
    fuzz::NewProject();
    const uint16_t version = uint16_t(data[0] | data[1] << 8);
    CByteReader r(data + 2, size - 2);
    CPic screen;
    if (screen.ReadFromBuffer(r, version))
        fuzz::UseScreen(screen);
    return 0;
}
