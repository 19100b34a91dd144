#pragma once

#include <string>
#include <vector>

// A toolbar resource of the language library: the buttons in order, each a
// command id with the name of its picture, and separators (command id 0).
struct SToolBarResource
{
    struct SButton
    {
        unsigned id = 0;   // 0: a separator
        std::string icon;  // name of the button's picture
    };

    unsigned id = 0;
    std::vector<SButton> buttons;

    bool HasCommand(unsigned command) const
    {
        for (const SButton& b : buttons)
            if (b.id == command && command != 0)
                return true;
        return false;
    }
};
