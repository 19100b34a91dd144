/*
 * Moves a font between its fixed binary record, an ini section and memory. Write, Read and
 * ReadFields share one field order, so a change to it must be made in all three. Read decodes the
 * whole record when enough bytes remain and otherwise falls back to ReadFields.
 */
#include "model/LogFont.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/IniStore.h"

#include <algorithm>
#include <cstring>

void SLogFont::Write(CByteWriter& w) const
{
    for (int32_t v : {lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight})
        w.I32(v);
    for (uint8_t v : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
                      lfPitchAndFamily})
        w.U8(v);
    w.Bytes(lfFaceName.data(), lfFaceName.size());
}

bool SLogFont::Read(CByteReader& r)
{
    // The 60 bytes at once, when they are there: every text unit holds a
    // font. A short font is read field by field, and fails where it ends.
    if (r.Remaining() < kSize)
        return ReadFields(r);
    uint8_t b[kSize];
    r.Bytes(b, kSize);
    // Offsets follow the write order: five 4-byte values at 0 to 16, eight single bytes at 20 to
    // 27, the face name from 28.
    auto i32 = [&](size_t at) { return int32_t(CByteReader::LeU32(b + at)); };
    lfHeight = i32(0);
    lfWidth = i32(4);
    lfEscapement = i32(8);
    lfOrientation = i32(12);
    lfWeight = i32(16);
    lfItalic = b[20];
    lfUnderline = b[21];
    lfStrikeOut = b[22];
    lfCharSet = b[23];
    lfOutPrecision = b[24];
    lfClipPrecision = b[25];
    lfQuality = b[26];
    lfPitchAndFamily = b[27];
    std::memcpy(lfFaceName.data(), b + 28, kFaceSize);
    return true;
}

bool SLogFont::ReadFields(CByteReader& r)
{
    // The fields go into a local font that replaces this one only after Ok, so a failed read
    // changes nothing here.
    SLogFont f;
    for (int32_t* v : {&f.lfHeight, &f.lfWidth, &f.lfEscapement, &f.lfOrientation, &f.lfWeight})
        *v = r.I32();
    for (uint8_t* v : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                       &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily})
        *v = r.U8();
    r.Bytes(f.lfFaceName.data(), f.lfFaceName.size());
    if (!r.Ok())
        return false;
    *this = f;
    return true;
}

std::string SLogFont::FaceName() const
{
    // A name that fills all 32 bytes has no zero; find then returns the end and the whole array is
    // taken.
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return std::string(lfFaceName.begin(), end);
}

void SLogFont::SetFaceName(const std::string& name)
{
    // Write and operator== cover all 32 bytes, so the rest of a longer old name must be cleared
    // first.
    lfFaceName.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), kFaceSize - 1), lfFaceName.begin());
}

SLogFont SLogFont::FromIni(const std::string& iniPath, const std::string& section)
{
    SLogFont f;
    auto get = [&](const char* key) { return CIniStore::ReadInt(iniPath, section, key, 0); };
    f.lfHeight = get("lfHeight");
    f.lfWidth = get("lfWidth");
    f.lfEscapement = get("lfEscapement");
    f.lfOrientation = get("lfOrientation");
    f.lfWeight = get("lfWeight");
    // The byte fields keep the low 8 bits of the integer: 256 becomes 0 and -1 becomes 255.
    f.lfItalic = uint8_t(get("lfItalic"));
    f.lfUnderline = uint8_t(get("lfUnderline"));
    f.lfStrikeOut = uint8_t(get("lfStrikeOut"));
    f.lfCharSet = uint8_t(get("lfCharSet"));
    f.lfOutPrecision = uint8_t(get("lfOutPrecision"));
    f.lfClipPrecision = uint8_t(get("lfClipPrecision"));
    f.lfQuality = uint8_t(get("lfQuality"));
    f.lfPitchAndFamily = uint8_t(get("lfPitchAndFamily"));
    f.SetFaceName(CIniStore::ReadString(iniPath, section, "lfFaceName", ""));
    return f;
}
