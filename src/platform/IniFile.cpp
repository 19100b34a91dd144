/*
 * Keeps a profile as a list of lines, each holding its exact bytes beside the name and value
 * parsed from them. FromText cuts the text and ParseLine sorts each piece; Reindex then builds the
 * hash tables from folded names to positions through which the readers look things up. Text just
 * joins the bytes again, so untouched lines come out as they went in. The tables hold positions in
 * the line list, so each edit ends with Reindex, and pointers from FindSection or FindLine must
 * not be used after it.
 */
#include "platform/IniFile.h"

#include "platform/FileWriter.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Far beyond any ini file the program reads.
constexpr size_t kLargestFile = size_t(64) << 20;

// The blanks the profile functions trim. Bytes from 0x80 up are lead and
// trail bytes of the code page and never blanks; 0x1A is the old DOS
// end-of-file mark that editors leave behind.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view Trim(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Windows compares profile names without regard to case; only ASCII letters
// fold, so the code page's double-byte names compare byte for byte.
std::string Fold(std::string_view s)
{
    std::string out(Trim(s));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view StripQuotes(std::string_view v)
{
    // The length test keeps a lone quote as it is. One pair is removed, not more, so ''a'' becomes
    // 'a'.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::string_view s)
{
    return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
}

} // namespace

CIniFile CIniFile::FromText(std::string_view text)
{
    CIniFile ini;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The line feed stays with its line, so the pieces joined again give the same text; the
        // last line may have no ending.
        size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        ini.m_lines.push_back(ParseLine(std::string(text.substr(pos, end - pos))));
        pos = end;
    }
    ini.Reindex();
    return ini;
}

bool CIniFile::Load(const std::string& path, std::string* error)
{
    // Ini files are the program's own (settings, the installation's
    // descriptions): a pipe or a folder in a file's place is skipped and
    // named, never waited on.
    std::vector<uint8_t> bytes;
    // Returns before the assignment below, so a failed read leaves the old content in place, while
    // a good one replaces it all.
    if (!CRegularFile::ReadOwn(path, kLargestFile, bytes, error))
        return false;
    *this = FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool CIniFile::Save(const std::string& path, std::string* error) const
{
    return CFileWriter::Save(path, Text(), error);
}

std::string CIniFile::Text() const
{
    size_t n = 0;
    for (const Line& l : m_lines)
        n += l.bytes.size();
    std::string out;
    out.reserve(n);
    for (const Line& l : m_lines)
        out += l.bytes;
    return out;
}

CIniFile::Line CIniFile::ParseLine(std::string bytes)
{
    Line line;
    line.bytes = std::move(bytes);
    // body points into line.bytes, which must not change until the name and value have been copied
    // out.
    const std::string_view body = Trim(line.bytes);
    if (body.empty()) {
        line.kind = LineKind::Blank;
    } else if (body.front() == ';' || body.front() == '#') {
        line.kind = LineKind::Comment;
    } else if (body.front() == '[') {
        // The name runs to the last ']'; a header without one is ignored, so
        // the keys under it stay in the section before, as Windows reads it.
        const size_t close = body.rfind(']');
        // A header without ']' keeps the kind Other, which Reindex passes over. Text after the
        // last ']' is not part of the name: [Main] x gives Main, but [Main] [x] gives Main] [x.
        if (close != std::string_view::npos && close > 0) {
            line.kind = LineKind::Section;
            line.name = std::string(Trim(body.substr(1, close - 1)));
        }
    } else {
        // The first '=' divides the line, so a=b=c has the name a and the value b=c. Without one,
        // the whole body is the name and hasValue stays false. A line such as =x has no name and
        // stays Other.
        const size_t eq = body.find('=');
        const std::string_view name = Trim(body.substr(0, eq));
        if (!name.empty()) {
            line.kind = LineKind::Key;
            line.name = std::string(name);
            if (eq != std::string_view::npos) {
                line.hasValue = true;
                line.value = std::string(Trim(body.substr(eq + 1)));
            }
        }
    }
    return line;
}

// Works from m_lines alone, in one pass. A section's end is first set to the end of the file and
// pulled back when the next header turns up: headers at 0 and 4 of 9 lines give the ranges 0 to 4
// and 4 to 9, end excluded. Keys above the first header enter no table.
void CIniFile::Reindex()
{
    m_sections.clear();
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.kind == LineKind::Section) {
            if (!m_sections.empty())
                m_sections.back().end = i;
            Section s;
            s.header = i;
            s.end = m_lines.size();
            // A repeated section is still pushed, since it has to end the one before it, but
            // emplace leaves the name pointing at the first.
            m_sectionIndex.emplace(Fold(l.name), m_sections.size());
            m_sections.push_back(std::move(s));
        } else if (l.kind == LineKind::Key && !m_sections.empty()) {
            // emplace keeps the first line of a name: the first match wins.
            m_sections.back().keys.emplace(Fold(l.name), i);
        }
    }
}

const CIniFile::Section* CIniFile::FindSection(std::string_view section) const
{
    const auto it = m_sectionIndex.find(Fold(section));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const CIniFile::Line* CIniFile::FindLine(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keys.find(Fold(key));
    return it == s->keys.end() ? nullptr : &m_lines[it->second];
}

std::string CIniFile::LineEnding() const
{
    // A new line follows the file's own convention: the ending of its first
    // line, CR LF for a file that has none yet (what Windows tools write).
    for (const Line& l : m_lines) {
        if (!l.bytes.empty() && l.bytes.back() == '\n')
            return l.bytes.size() >= 2 && l.bytes[l.bytes.size() - 2] == '\r' ? "\r\n" : "\n";
    }
    return "\r\n";
}

bool CIniFile::HasSection(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool CIniFile::HasKey(std::string_view section, std::string_view key) const
{
    return FindLine(section, key) != nullptr;
}

std::optional<std::string> CIniFile::Find(std::string_view section, std::string_view key) const
{
    const Line* l = FindLine(section, key);
    if (!l)
        return std::nullopt;
    return l->value;
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view def) const
{
    if (const Line* l = FindLine(section, key))
        return std::string(StripQuotes(l->value));
    size_t e = def.size();
    while (e > 0 && IsBlank(def[e - 1]))
        --e;
    return std::string(def.substr(0, e));
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int def) const
{
    const Line* l = FindLine(section, key);
    if (!l)
        return def;
    // Quotes come off before the test for empty, so a value of "" gives the default and "12" in
    // quotes gives 12.
    const std::string_view v = StripQuotes(l->value);
    if (v.empty())
        return def;
    return ParseInt(v);
}

int CIniFile::ParseInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] != '\0' && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        minus = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    // The prefixes are lower case only: 0X1F reads the 0, stops at X and gives 0. A bare 0x also
    // gives 0, having no digits left.
    if (i + 1 < text.size() && text[i] == '0') {
        if (text[i + 1] == 'x') {
            base = 16;
            i += 2;
        } else if (text[i + 1] == 'o') {
            base = 8;
            i += 2;
        } else if (text[i + 1] == 'b') {
            base = 2;
            i += 2;
        }
    }
    uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'z')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'Z')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        // The base decides where the number ends: 12ab gives 12, while 0x12ag gives 0x12a, which
        // is 298.
        if (digit >= base)
            break;
        // Unsigned arithmetic wraps without undefined behaviour, so 4294967297 gives 1.
        total = total * base + digit;
    }
    // Negated as unsigned too: for -1 the total becomes 0xFFFFFFFF, which the cast turns into -1.
    if (minus)
        total = 0u - total;
    return static_cast<int>(total);
}

std::vector<std::string> CIniFile::Sections() const
{
    std::vector<std::string> out;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const std::string& name = m_lines[m_sections[i].header].name;
        // True for the first section of a name alone, which drops the repeats. The lookup cannot
        // throw, as Reindex entered each section's name.
        if (m_sectionIndex.at(Fold(name)) == i)
            out.push_back(name);
    }
    return out;
}

std::vector<std::string> CIniFile::Keys(std::string_view section) const
{
    std::vector<std::string> out;
    const Section* s = FindSection(section);
    if (!s)
        return out;
    for (size_t i = s->header + 1; i < s->end; ++i) {
        const Line& l = m_lines[i];
        if (l.kind == LineKind::Key && s->keys.at(Fold(l.name)) == i)
            out.push_back(l.name);
    }
    return out;
}

std::vector<std::string> CIniFile::SectionLines(std::string_view section) const
{
    std::vector<std::string> out;
    const Section* s = FindSection(section);
    if (!s)
        return out;
    for (size_t i = s->header + 1; i < s->end; ++i) {
        const Line& l = m_lines[i];
        // Repeated keys are listed here as well, unlike in Keys, and values keep their quotes.
        if (l.kind == LineKind::Key)
            out.push_back(l.hasValue ? l.name + "=" + l.value : l.name);
    }
    return out;
}

bool CIniFile::SetString(std::string_view section, std::string_view key, std::string_view value,
                         std::string* error)
{
    const std::string_view sec = Trim(section);
    const std::string_view k = Trim(key);
    // The tests all run before the first change to m_lines, so a refusal leaves the profile as it
    // was. A line break let through in a value would turn the rest of it into separate lines when
    // the saved text is read again.
    const char* why = nullptr;
    if (sec.empty())
        why = "empty section name";
    else if (k.empty())
        why = "empty key name";
    else if (HasLineBreak(sec) || HasLineBreak(k) || HasLineBreak(value))
        why = "line break in a name or value";
    else if (sec.find(']') != std::string_view::npos)
        why = "']' in a section name";
    else if (k.find('=') != std::string_view::npos)
        why = "'=' in a key name";
    else if (k.front() == '[' || k.front() == ';' || k.front() == '#')
        why = "key name would read as a section or a comment";
    if (why) {
        if (error)
            *error = why;
        return false;
    }

    const std::string eol = LineEnding();
    const Section* s = FindSection(sec);
    if (!s) {
        // Without an ending on the last line, the new header would run on from it in the saved
        // text and not be read as a section.
        if (!m_lines.empty() && (m_lines.back().bytes.empty() || m_lines.back().bytes.back() != '\n'))
            m_lines.back().bytes += eol;
        m_lines.push_back(ParseLine("[" + std::string(sec) + "]" + eol));
        m_lines.push_back(ParseLine(std::string(k) + "=" + std::string(value) + eol));
        Reindex();
        return true;
    }

    const auto it = s->keys.find(Fold(k));
    if (it != s->keys.end()) {
        // Keep the line's indentation, its name as spelled and its ending.
        Line& l = m_lines[it->second];
        // For an old line of two spaces, Key = 1 and CR LF, given the value 2, indent is 2 and
        // endLen is 2. The result is two spaces, Key=2 and CR LF, so the blanks around '=' go.
        const size_t indent = l.bytes.find_first_not_of(" \t");
        size_t endLen = 0;
        if (!l.bytes.empty() && l.bytes.back() == '\n')
            endLen = l.bytes.size() >= 2 && l.bytes[l.bytes.size() - 2] == '\r' ? 2 : 1;
        const std::string ending = l.bytes.substr(l.bytes.size() - endLen);
        l = ParseLine(l.bytes.substr(0, indent) + l.name + "=" + std::string(value) + ending);
        Reindex();
        return true;
    }

    // A new key goes after the section's last non-blank line, so blank lines
    // that separate it from the next section stay where they are.
    size_t at = s->header + 1;
    for (size_t i = s->header + 1; i < s->end; ++i) {
        if (m_lines[i].kind != LineKind::Blank)
            at = i + 1;
    }
    // at is at least header + 1, so this line exists. The reference must not be used after the
    // insert below, which may move the lines.
    Line& before = m_lines[at - 1];
    if (before.bytes.empty() || before.bytes.back() != '\n')
        before.bytes += eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   ParseLine(std::string(k) + "=" + std::string(value) + eol));
    Reindex();
    return true;
}

bool CIniFile::RemoveKey(std::string_view section, std::string_view key)
{
    const Section* s = FindSection(section);
    if (!s)
        return false;
    const auto it = s->keys.find(Fold(key));
    if (it == s->keys.end())
        return false;
    // A later line with the same key in this section, hidden until now, becomes the one found
    // after Reindex.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
    return true;
}

bool CIniFile::RemoveSection(std::string_view section)
{
    const Section* s = FindSection(section);
    if (!s)
        return false;
    // The range runs up to the next header, so comments and blank lines before it go too. A second
    // section of the same name then becomes the one found.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s->header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(s->end));
    Reindex();
    return true;
}
