#pragma once

#include "inhouse/MenuResource.h"
#include "inhouse/ToolBarResource.h"

#include <map>
#include <string>
#include <string_view>

// Reads the menu and toolbar resources of a language folder from our own
// small script (UTF-8 text):
//
//     ; a comment (also '#'), up to the end of the line
//     MENU 127
//         POPUP "&File"
//             MENUITEM 57600 "&New project...\tCtrl+N"
//             SEPARATOR
//         END
//     END
//     TOOLBAR 127
//         BUTTON 57600 new      ; command id and picture name
//         SEPARATOR
//     END
//
// Keywords ignore letter case; texts are in double quotes with the escapes
// \t, \n, \" and \\. A resource number may appear once per script. A script
// that does not read as a whole is refused with the line of the first fault;
// nothing of it is kept.
class CResourceScript
{
public:
    bool Parse(std::string_view text, std::string* error = nullptr);
    // Reads and parses a file; the error names the file.
    bool Load(const std::string& path, std::string* error = nullptr);

    const std::map<unsigned, SMenuItem>& Menus() const { return m_menus; }
    const std::map<unsigned, SToolBarResource>& ToolBars() const { return m_toolBars; }

private:
    std::map<unsigned, SMenuItem> m_menus;
    std::map<unsigned, SToolBarResource> m_toolBars;
};
