#pragma once

#include <QIcon>

#include <string>

// The pictures of the toolbar buttons. A button whose command has a picture
// in the installation ("Icons/<command id>.svg" in the program folder) shows
// it, rendered by Qt's SVG renderer; otherwise the common commands and
// drawing tools have pictures drawn here by name, in the same colours and
// line widths as the installation's; any other name is drawn as its letters
// on a small tile. Disabled buttons take Qt's disabled form of the picture.
class CToolIcons
{
public:
    static QIcon Icon(const std::string& name, unsigned commandId = 0);
    static bool HasPicture(const std::string& name);
    // The installation's picture file of a command (host path), empty when
    // there is none.
    static std::string PictureFile(unsigned commandId);
};
