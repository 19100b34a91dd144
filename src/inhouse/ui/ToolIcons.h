#pragma once

#include <QIcon>

#include <string>

// The pictures of the toolbar buttons. A button whose command has a picture
// in the installation ("Icons/<command id>.svg" in the program folder) shows
// it, rendered by Qt's SVG renderer; otherwise the common commands and
// drawing tools have pictures drawn here by name, in the same colours and
// line widths as the installation's; any other name is drawn as its letters
// on a small tile. Disabled buttons take Qt's disabled form of the picture.
// The pictures are made when an icon is first shown.
class CToolIcons
{
public:
    static QIcon Icon(const std::string& name, unsigned commandId = 0);
    // The icon made at once, from the picture file `file` (host path; empty:
    // the picture drawn by name); with `onlySize`, only the picture of that
    // size (which is what the whole icon gives at that size).
    static QIcon Render(const std::string& name, const std::string& file, int onlySize = 0);
    static bool HasPicture(const std::string& name);
    // The installation's picture file of a command (host path), empty when
    // there is none.
    static std::string PictureFile(unsigned commandId);
};
