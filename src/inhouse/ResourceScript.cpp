/*
 * Turns the text of a resource script into menu trees and toolbar lists in a single pass, with one
 * token in hand. CTokenizer cuts the text into words, numbers and quoted texts and counts the
 * lines; CParser asks it for one token at a time and descends into pop-ups by recursion. A fault
 * travels up as a plain false, while its reason stays in the parser together with the line. Parse
 * fills local maps and hands them to the object after a complete run, and Load puts the reading of
 * a file in front of that.
 */
#include "inhouse/ResourceScript.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

// Pop-ups deeper than this are refused: no menu needs them, and a damaged
// script must not drive the reader into deep recursion.
constexpr int kMaxMenuDepth = 8;

// The kind is kept apart from the text so that a quoted "END" stays a text and cannot close a
// list. A number keeps its digits in text as well.
struct SToken
{
    enum class EKind { Word, Number, Text, End };
    EKind kind = EKind::End;
    std::string text;
    unsigned number = 0;
    int line = 0;
};

class CTokenizer
{
public:
    explicit CTokenizer(std::string_view text) : m_text(text) {}

    // False with the reason on a malformed token.
    bool Next(SToken& token, std::string& error)
    {
        SkipBlanksAndComments();
        token = SToken();
        // Taken after the blanks are skipped and before the token can fail, so an error carries
        // the line on which the token starts.
        token.line = m_line;
        // The end of the script is a successful token: its kind is End from the reset above, and
        // asking again gives End again.
        if (m_pos >= m_text.size())
            return true;
        const char c = m_text[m_pos];
        if (c == '"')
            return ReadText(token, error);
        const size_t start = m_pos;
        // A quote or a comment sign ends a word even without a blank: new;x gives the word new,
        // and the rest is a comment.
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos]) && m_text[m_pos] != '"' && m_text[m_pos] != ';' &&
               m_text[m_pos] != '#')
            ++m_pos;
        token.text.assign(m_text.substr(start, m_pos - start));
        token.kind = SToken::EKind::Word;
        unsigned value = 0;
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        // The whole word must be digits to count as a number. 57600 does; 0x10 stops at the x and
        // -5 does not start at all, so both stay words.
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc() && ptr == last) {
            token.kind = SToken::EKind::Number;
            token.number = value;
        } else if (ec == std::errc::result_out_of_range) {
            error = "the number " + token.text + " is too large";
            return false;
        }
        return true;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

    void SkipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                // Lines are counted here and nowhere else. That is enough, because a word stops in
                // front of a newline and a text containing one is refused.
                ++m_line;
                ++m_pos;
            } else if (IsBlank(c)) {
                ++m_pos;
            } else if (c == ';' || c == '#') {
                // Stops in front of the newline, so that the branch above still counts it.
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    bool ReadText(SToken& token, std::string& error)
    {
        ++m_pos; // opening quote
        std::string out;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                token.kind = SToken::EKind::Text;
                token.text = std::move(out);
                return true;
            }
            if (c == '\n') {
                error = "a text runs past the end of its line";
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported as a missing
            // closing quote.
            if (m_pos >= m_text.size())
                break;
            const char e = m_text[m_pos++];
            switch (e) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            default:
                error = std::string("unknown escape \\") + e + " in a text";
                return false;
            }
        }
        error = "a text has no closing quote";
        return false;
    }

    // A view, not a copy: the characters must outlive the tokenizer and the parser that holds it.
    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
};

// The keyword must be passed in capitals, since the token's letters alone are raised. Just a to z
// are folded, whatever the locale.
bool IsKeyword(const SToken& token, std::string_view keyword)
{
    if (token.kind != SToken::EKind::Word || token.text.size() != keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        char c = token.text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

class CParser
{
public:
    explicit CParser(std::string_view text) : m_tokens(text) {}

    bool Run(std::map<unsigned, SMenuItem>& menus, std::map<unsigned, SToolBarResource>& toolBars)
    {
        while (Advance()) {
            // The end of the script is accepted here, between two resources; inside a list it is a
            // fault.
            if (m_token.kind == SToken::EKind::End)
                return true;
            if (IsKeyword(m_token, "MENU")) {
                unsigned id = 0;
                if (!ExpectNumber("a menu number after MENU", id))
                    return false;
                // Checked before the entries are read, so the message points at the repeated
                // number. Without the check, emplace would keep the first menu and silently drop
                // the second.
                if (menus.count(id))
                    return Fail("menu " + std::to_string(id) + " is defined twice");
                // The menu itself becomes a pop-up without a text, whose children are the top
                // level entries.
                SMenuItem root;
                root.kind = SMenuItem::EKind::Popup;
                if (!ReadEntries(root, 1))
                    return false;
                menus.emplace(id, std::move(root));
            } else if (IsKeyword(m_token, "TOOLBAR")) {
                SToolBarResource bar;
                if (!ExpectNumber("a toolbar number after TOOLBAR", bar.id))
                    return false;
                if (toolBars.count(bar.id))
                    return Fail("toolbar " + std::to_string(bar.id) + " is defined twice");
                if (!ReadButtons(bar))
                    return false;
                toolBars.emplace(bar.id, std::move(bar));
            } else {
                return Fail("expected MENU or TOOLBAR, found \"" + m_token.text + "\"");
            }
        }
        return false;
    }

    const std::string& Error() const { return m_error; }

private:
    // Records the reason of a malformed token itself, so a caller just returns false afterwards.
    bool Advance()
    {
        std::string reason;
        if (!m_tokens.Next(m_token, reason))
            return Fail(reason);
        return true;
    }

    // Keeps the first reason and ignores later ones. The result is false so that a caller can fail
    // and return in one statement.
    bool Fail(const std::string& reason)
    {
        if (m_error.empty())
            m_error = "line " + std::to_string(m_token.line) + ": " + reason;
        return false;
    }

    bool ExpectNumber(const std::string& what, unsigned& value)
    {
        if (!Advance())
            return false;
        if (m_token.kind != SToken::EKind::Number)
            return Fail("expected " + what);
        value = m_token.number;
        return true;
    }

    bool ExpectText(const std::string& what, QString& value)
    {
        if (!Advance())
            return false;
        if (m_token.kind != SToken::EKind::Text)
            return Fail("expected " + what);
        // The length is passed along, so a zero character inside the text does not cut it short.
        value = QString::fromUtf8(m_token.text.data(), static_cast<qsizetype>(m_token.text.size()));
        return true;
    }

    // Reads up to the END that closes this list; a nested POPUP uses up its own END in the
    // recursive call. depth belongs to the list being read: 1 for the menu, 2 for a pop-up
    // directly in it. The seventh nested pop-up thus has its list at depth 8, and a further POPUP
    // found there is refused.
    bool ReadEntries(SMenuItem& parent, int depth)
    {
        for (;;) {
            if (!Advance())
                return false;
            if (m_token.kind == SToken::EKind::End)
                return Fail("END missing at the end of the script");
            if (IsKeyword(m_token, "END"))
                return true;
            SMenuItem entry;
            if (IsKeyword(m_token, "SEPARATOR")) {
                entry.kind = SMenuItem::EKind::Separator;
            } else if (IsKeyword(m_token, "MENUITEM")) {
                entry.kind = SMenuItem::EKind::Item;
                if (!ExpectNumber("a command id after MENUITEM", entry.id) ||
                    !ExpectText("the item's text in quotes", entry.text))
                    return false;
                if (entry.id == 0)
                    return Fail("command id 0 is not a command");
            } else if (IsKeyword(m_token, "POPUP")) {
                if (depth >= kMaxMenuDepth)
                    return Fail("pop-ups are nested too deeply");
                entry.kind = SMenuItem::EKind::Popup;
                if (!ExpectText("the pop-up's text in quotes", entry.text) || !ReadEntries(entry, depth + 1))
                    return false;
            } else {
                return Fail("expected MENUITEM, POPUP, SEPARATOR or END, found \"" + m_token.text + "\"");
            }
            parent.children.push_back(std::move(entry));
        }
    }

    bool ReadButtons(SToolBarResource& bar)
    {
        for (;;) {
            if (!Advance())
                return false;
            if (m_token.kind == SToken::EKind::End)
                return Fail("END missing at the end of the script");
            if (IsKeyword(m_token, "END"))
                return true;
            SToolBarResource::SButton button;
            if (IsKeyword(m_token, "BUTTON")) {
                if (!ExpectNumber("a command id after BUTTON", button.id))
                    return false;
                // Id 0 marks a separator in the finished list, so a button must not carry it.
                if (button.id == 0)
                    return Fail("command id 0 is not a command");
                if (!Advance())
                    return false;
                // The name may be bare or quoted, but not a bare keyword: in BUTTON 57600 END the
                // END would otherwise become the picture and the list would run on. A picture
                // called end can still be written in quotes.
                if ((m_token.kind != SToken::EKind::Word && m_token.kind != SToken::EKind::Text) ||
                    IsKeyword(m_token, "END") || IsKeyword(m_token, "BUTTON") || IsKeyword(m_token, "SEPARATOR"))
                    return Fail("expected the button's picture name");
                button.icon = m_token.text;
            } else if (!IsKeyword(m_token, "SEPARATOR")) {
                return Fail("expected BUTTON, SEPARATOR or END, found \"" + m_token.text + "\"");
            }
            // A SEPARATOR arrives here with the button as constructed: id 0 and no picture.
            bar.buttons.push_back(std::move(button));
        }
    }

    CTokenizer m_tokens;
    SToken m_token;
    std::string m_error;
};

} // namespace

// Works on local maps, so after a failure the object still holds what an earlier call gave it. A
// success replaces both maps rather than adding to them. error may be null and is left alone on
// success.
bool CResourceScript::Parse(std::string_view text, std::string* error)
{
    std::map<unsigned, SMenuItem> menus;
    std::map<unsigned, SToolBarResource> toolBars;
    CParser parser(text);
    if (!parser.Run(menus, toolBars)) {
        if (error)
            *error = parser.Error();
        return false;
    }
    m_menus = std::move(menus);
    m_toolBars = std::move(toolBars);
    return true;
}

bool CResourceScript::Load(const std::string& path, std::string* error)
{
    // A pipe or a folder in the file's place is named at once, never waited on.
    constexpr size_t kLargestFile = size_t(64) << 20;
    struct stat st {};
    // Asks just whether the path exists, to report the system's own reason if not. lstat does not
    // follow links, so a dangling link passes here and is left to ReadOwn.
    if (::lstat(path.c_str(), &st) != 0) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!CRegularFile::ReadOwn(path, kLargestFile, bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // The view points into bytes, which outlives the call; the parser copies the texts it keeps.
    if (!Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &reason)) {
        if (error)
            *error = path + ", " + reason;
        return false;
    }
    return true;
}
