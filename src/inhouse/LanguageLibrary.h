#pragma once

#include "inhouse/MenuResource.h"
#include "inhouse/ToolBarResource.h"
#include "model/LanguageStrings.h"

#include <QString>

#include <map>
#include <string>

// The language library: the texts, menus and toolbars of one interface
// language, read from the language's folder below the program folder
// ("<program folder>/English"). The folder holds
//   Strings.ini   section [Strings], "<string id>=<text>" (UTF-8); the
//                 escapes \n, \t and \\ stand for a line break, a tab and a
//                 backslash; a text with blanks at its ends goes in quotes.
//                 By the usual convention the string of a command's id is
//                 its status-bar prompt, then "\n" and its tool tip.
//   Menus.txt     the menu resources, ToolBars.txt the toolbar resources,
//                 both in the script of CResourceScript.
// The dialogs of the language library are built in code (their classes
// carry the control ids as object names) and take their texts from here
// where the program names a string id.
class CLanguageLibrary : public ILanguageStrings
{
public:
    // Reads the language folder. A missing folder or file, or a file that
    // does not read, is refused with a message a user can act on; the
    // library then stays as it was.
    bool Load(const std::string& folder, std::string* error = nullptr);

    const std::string& Folder() const { return m_folder; }

    // The text of a string id; empty when the library has none (as loading
    // a missing string resource gives an empty text).
    QString String(unsigned id) const override;
    bool HasString(unsigned id) const { return m_strings.count(id) != 0; }

    const SMenuItem* Menu(unsigned id) const;
    const SToolBarResource* ToolBar(unsigned id) const;

    // The library in use by the running program (not owned; null before
    // start-up loaded one and in tests that install none).
    static const CLanguageLibrary* Current();
    static const CLanguageLibrary* SetCurrent(const CLanguageLibrary* library);
    // The text of a string id from the current library; empty without one.
    static QString LoadString(unsigned id);

    // Undoes the escapes of a Strings.ini value.
    static QString Unescape(const std::string& utf8);

private:
    std::string m_folder;
    std::map<unsigned, QString> m_strings;
    std::map<unsigned, SMenuItem> m_menus;
    std::map<unsigned, SToolBarResource> m_toolBars;
};
