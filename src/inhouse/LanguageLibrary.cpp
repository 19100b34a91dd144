/*
 * Loads the texts, menus and toolbars of one interface language and serves them by id. Load parses
 * everything into local maps and replaces the members only when all files have passed, so a failed
 * load leaves the previous language usable. Separately, one library can be made current through
 * SetCurrent; the static LoadString then draws on it. Loading does not make a library current, so
 * the caller does both.
 */
#include "inhouse/LanguageLibrary.h"

#include "inhouse/ResourceScript.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>

#include <sys/stat.h>

namespace {

// Only a pointer is kept: the library set here must outlive its time as the current one.
const CLanguageLibrary* g_currentLanguage = nullptr;

QString HostName(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

// Something is at `path`: a file, or what stands in its place (a link to
// nothing, a pipe), which the reading then names.
bool Present(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

bool CLanguageLibrary::Load(const std::string& folder, std::string* error)
{
    // Records the message if the caller wants one and returns false, so each check can end in a
    // single return.
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QFileInfo(HostName(folder)).isDir())
        return fail("The language folder " + folder +
                    " is missing. Without it the program has no menus and texts to show. "
                    "Install the program again, or choose a language whose folder exists.");

    const std::string stringsPath = folder + "/Strings.ini";
    if (!Present(stringsPath))
        return fail("The text file " + stringsPath + " of the language folder is missing. "
                    "Install the program again.");
    CIniFile ini;
    std::string reason;
    if (!ini.Load(stringsPath, &reason))
        return fail("The text file " + stringsPath + " cannot be read: " + reason);

    std::map<unsigned, QString> strings;
    for (const std::string& key : ini.Keys("Strings")) {
        unsigned id = 0;
        const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        // The whole key must be a number: "12a" stops before its end, while "-1", an empty key and
        // a number too large for unsigned give an error code.
        if (ec != std::errc() || ptr != key.data() + key.size())
            return fail("The text file " + stringsPath + " holds \"" + key +
                        "\" where a string number belongs. Install the program again.");
        // Ids are compared as numbers, so the keys "7" and "007" mean the same string and the one
        // listed later wins.
        strings[id] = Unescape(ini.GetString("Strings", key, ""));
    }

    std::map<unsigned, SMenuItem> menus;
    std::map<unsigned, SToolBarResource> toolBars;
    // Both files go through the same parser and either may hold menus or toolbars, so the maps are
    // shared and an id repeated across the two files is refused.
    for (const char* name : {"Menus.txt", "ToolBars.txt"}) {
        const std::string path = folder + "/" + name;
        if (!Present(path))
            return fail("The file " + path + " of the language folder is missing. Install the program again.");
        CResourceScript script;
        if (!script.Load(path, &reason))
            return fail("The file " + reason + ". Install the program again.");
        for (const auto& [id, menu] : script.Menus())
            if (!menus.emplace(id, menu).second)
                return fail("Menu " + std::to_string(id) + " is defined twice in the language folder " + folder + ".");
        for (const auto& [id, bar] : script.ToolBars())
            if (!toolBars.emplace(id, bar).second)
                return fail("Toolbar " + std::to_string(id) + " is defined twice in the language folder " + folder +
                            ".");
    }

    // Nothing is refused from here on. Pointers that Menu or ToolBar gave out earlier refer to the
    // replaced maps and must not be used after this.
    m_folder = folder;
    m_strings = std::move(strings);
    m_menus = std::move(menus);
    m_toolBars = std::move(toolBars);
    return true;
}

QString CLanguageLibrary::String(unsigned id) const
{
    const auto it = m_strings.find(id);
    return it == m_strings.end() ? QString() : it->second;
}

// The pointer leads into the library's own map: it stays good until the next successful Load or
// the end of the library.
const SMenuItem* CLanguageLibrary::Menu(unsigned id) const
{
    const auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second;
}

const SToolBarResource* CLanguageLibrary::ToolBar(unsigned id) const
{
    const auto it = m_toolBars.find(id);
    return it == m_toolBars.end() ? nullptr : &it->second;
}

const CLanguageLibrary* CLanguageLibrary::Current()
{
    return g_currentLanguage;
}

// Returns the library it replaces, so a caller can put that one back later. The model's language
// strings are switched along with it, which keeps both in step; null takes the library out of use.
const CLanguageLibrary* CLanguageLibrary::SetCurrent(const CLanguageLibrary* library)
{
    const CLanguageLibrary* previous = g_currentLanguage;
    g_currentLanguage = library;
    SetLanguageStrings(library);
    return previous;
}

QString CLanguageLibrary::LoadString(unsigned id)
{
    return g_currentLanguage ? g_currentLanguage->String(id) : QString();
}

// Works on bytes, which suits UTF-8 because no byte of a multi-byte character equals a backslash.
QString CLanguageLibrary::Unescape(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // A backslash at the very end has no partner and is kept as it is.
        if (c != '\\' || i + 1 == utf8.size()) {
            out += c;
            continue;
        }
        // The partner is consumed together with its backslash, so two backslashes followed by n
        // give one backslash and the letter n, not a line break.
        const char e = utf8[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default:
            // Not one of ours: the backslash stays, as in a Windows path.
            out += '\\';
            out += e;
        }
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}
