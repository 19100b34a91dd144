#pragma once

#include <array>
#include <cstdint>
#include <string>

class CByteReader;
class CByteWriter;

// The project font as the Windows LOGFONT keeps it, 60 bytes in the project
// file: five i32, eight bytes, a 32-byte face name.
struct SLogFont
{
    static constexpr size_t kSize = 60;
    static constexpr size_t kFaceSize = 32;

    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::array<char, kFaceSize> lfFaceName{};

    void Write(CByteWriter& w) const;
    bool Read(CByteReader& r);
    std::string FaceName() const;
    // Keeps at most 31 bytes and a zero.
    void SetFaceName(const std::string& name);

    // The font of an ini section: "lfHeight" ... "lfPitchAndFamily"
    // (integers, default 0) and "lfFaceName" (at most 32 bytes, default
    // empty). A missing file gives the all-zero font.
    static SLogFont FromIni(const std::string& iniPath, const std::string& section);

    bool operator==(const SLogFont&) const = default;

private:
    bool ReadFields(CByteReader& r);
};
