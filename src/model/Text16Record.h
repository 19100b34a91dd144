#pragma once

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <cstdint>
#include <string>

// A text in the form several unit records keep it: a 16-bit length that
// counts the terminating zero, the characters and the zero. At most
// kMaxText16 characters fit; writers refuse longer texts before they call
// WriteText16.
constexpr size_t kMaxText16 = 0xFFFE;

inline void WriteText16(CByteWriter& w, const std::string& text)
{
    w.U16(uint16_t(text.size() + 1));
    w.Bytes(text);
    w.U8(0);
}

// Reads the stored length's bytes; the text ends at its first zero.
inline bool ReadText16(CByteReader& r, std::string& out)
{
    const uint16_t length = r.U16();
    std::string stored(length, '\0');
    if (!r.Ok() || (length > 0 && !r.Bytes(stored.data(), length)))
        return false;
    out.assign(stored.c_str());
    return true;
}
