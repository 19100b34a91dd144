/*
 * Builds a tagged header followed by filler computed from version and kind, so equal arguments
 * give equal bytes on every run.
 */
#include "StandInFile.h"

#include "platform/ByteWriter.h"

std::vector<uint8_t> StandInFile::Bytes(const char (&magic)[9], uint16_t kind, const std::string& name,
                                        uint32_t version, size_t bodySize)
{
    CByteWriter w;
    // The ninth character of the magic, the literal's closing zero, is left out.
    w.Bytes(reinterpret_cast<const uint8_t*>(magic), 8);
    w.U16(kind);
    w.U32(version);
    w.U16(static_cast<uint16_t>(name.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    uint32_t x = version * 2654435761u + kind;
    for (size_t i = 0; i < bodySize; ++i) {
        x = x * 1103515245u + 12345u;
        w.U8(static_cast<uint8_t>(x >> 16));
    }
    return w.Take();
}
