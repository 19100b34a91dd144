#pragma once

#include <cstdint>
#include <string>

// The start of a project file: the magic "dorva_display_file" with its zero
// byte (19 bytes), the u16 format version, the i32 length of the software
// version text (terminator included) and the text. Open and Save look at it
// before a file of an older format is overwritten.
class CProjectFileHeader
{
public:
    static constexpr char kMagic[] = "dorva_display_file";
    static constexpr size_t kMagicSize = 19;
    // Files written now; older files are copied aside before they are
    // overwritten, since older programs cannot read the new format.
    static constexpr uint16_t kCurrentVersion = 50;
    // Version texts longer than this are damage, not text.
    static constexpr int32_t kMaxVersionText = 260;

    // Reads the version and the version text (without its terminator).
    // False with the reason when the file cannot be read or its header is
    // not whole; the magic is not checked here (the reader checks it).
    static bool Read(const std::string& path, uint16_t& version, std::string& softwareVersion,
                     std::string* error = nullptr);

    // The copy of an older file: "<path without extension>_<version text>.vxp".
    // Characters of the version text that cannot stand in a file name
    // become '_'.
    static std::string BackupPath(const std::string& path, const std::string& softwareVersion);
};
