#pragma once

#include <string>

class CTreeNode;

// The checks of OK in the screen property and alarm window entry dialogs:
// a problem gives a language string id for the text and one for the caption
// (text 0 when all is well) and which field to put the focus on.
class CScreenEntryCheck
{
public:
    enum class Field { None, Number, Name, Width, Height };
    struct SProblem
    {
        unsigned text = 0;
        unsigned caption = 0;
        Field field = Field::None;
    };

    // The number a screen gets: -1 stands for the first free screen number.
    static int ResolveScreenNumber(int number);
    // A number below 1 gives 208; a number another screen of the folder uses
    // (`own`, the screen's own number, excepted) gives 210; caption 209.
    static SProblem CheckScreenNumber(int number, int own, const CTreeNode* screenFolder);
    // An empty name gives 57692, a width above the panel's 57694, a height
    // above it 57695; caption 57693.
    static SProblem CheckAlarmWindow(const std::string& name, int width, int height, int panelWidth,
                                     int panelHeight);
};
