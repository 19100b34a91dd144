#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One ini (private profile) file held in memory, read and written with the
// Windows private-profile rules that the installation's files and the user's
// option file were written for:
//  - section and key names match without regard to ASCII case, and the names
//    asked for are trimmed first ("CanSelectType " finds "CanSelectType");
//  - the first section of a name and the first key of a name in it win;
//  - names and values are trimmed of blanks; a value in matching single or
//    double quotes loses them on a string read;
//  - lines starting with ';' or '#' are comments;
//  - a missing key gives the caller's default.
// Values are bytes (std::string): the files are in the panel's code page and
// are never converted here.
//
// A write changes exactly one line (or adds one or two) and keeps every other
// byte of the file as it was, line endings included.
class CIniFile
{
public:
    CIniFile() = default;
    static CIniFile FromText(std::string_view text);

    // Reads a file. A file that does not exist reads as an empty profile and
    // gives true, as the Windows calls behave; an unreadable file, or a pipe,
    // a folder or a link to nothing in its place, gives false at once and is
    // noted as skipped (CRegularFile::ReadOwn).
    bool Load(const std::string& path, std::string* error = nullptr);
    // Writes the whole text through a temporary file and a rename.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // The file's bytes as they would be saved.
    std::string Text() const;

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    // The value as it stands in the file (trimmed, quotes kept); empty for a
    // key line without '='; nothing when the key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // GetPrivateProfileString: the value with surrounding quotes removed, or
    // the default (trailing blanks removed) when the key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    // GetPrivateProfileInt: the default when the key is missing or its value
    // is empty; otherwise ParseInt of the value (0 for a non-numeric value).
    int GetInt(std::string_view section, std::string_view key, int def) const;

    // Section names in file order, each name once (in its first spelling).
    std::vector<std::string> Sections() const;
    // Key names of the first section of that name, in file order, each once.
    std::vector<std::string> Keys(std::string_view section) const;
    // GetPrivateProfileSection: "key=value" for each key line of the first
    // section of that name (the bare name for a line without '='), in order.
    std::vector<std::string> SectionLines(std::string_view section) const;

    // WritePrivateProfileString: replaces the value of the first key of that
    // name in the first section of that name, or adds the key at the end of
    // the section, or adds the section at the end of the file. Names that are
    // empty or would break the line structure (line breaks, '=' in a key, ']'
    // in a section) are refused with false, leaving the profile unchanged.
    bool SetString(std::string_view section, std::string_view key, std::string_view value,
                   std::string* error = nullptr);
    // Removes the first key of that name in the first section of that name.
    bool RemoveKey(std::string_view section, std::string_view key);
    // Removes the first section of that name with all its lines.
    bool RemoveSection(std::string_view section);

    // The integer reading of GetPrivateProfileInt (RtlCharToInteger with base
    // 0): leading blanks, an optional sign, "0x", "0o" or "0b" for hex, octal
    // or binary, then digits up to the first other character; no digits give
    // 0; the value wraps at 32 bits as the Windows call's unsigned total does.
    static int ParseInt(std::string_view text);

private:
    enum class LineKind { Blank, Comment, Section, Key, Other };
    struct Line
    {
        std::string bytes; // the whole line with its line ending
        LineKind kind = LineKind::Other;
        std::string name;  // section or key name, trimmed
        std::string value; // key value, trimmed
        bool hasValue = false;
    };
    struct Section
    {
        size_t header = 0; // line index of "[name]"
        size_t end = 0;    // one past the section's last line
        std::unordered_map<std::string, size_t> keys; // folded key -> first line
    };

    static Line ParseLine(std::string bytes);
    void Reindex();
    const Section* FindSection(std::string_view section) const;
    const Line* FindLine(std::string_view section, std::string_view key) const;
    std::string LineEnding() const;

    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_sectionIndex; // folded name -> first section
};
