#pragma once

#include <QIcon>

#include <string>

// The pictures of the toolbar buttons, drawn by name: the common commands
// and drawing tools have their own pictures; any other name is drawn as its
// letters on a small tile.
class CToolIcons
{
public:
    static QIcon Icon(const std::string& name);
    static bool HasPicture(const std::string& name);
};
