#pragma once

#include <cstdint>
#include <string>

class CTreeNode;

// What the window properties dialog edits, and the rules it keeps: the free
// number a new window starts with, the checks of OK, and the copy between a
// window's tree node and the dialog's fields. Plain data, no widgets.
class CWindowProperties
{
public:
    // Ordinary windows go up to this number; above are the system windows.
    static constexpr int kMaxOrdinaryNumber = 60000;
    // Above this the panel keeps the numbers for alarm and print windows.
    static constexpr int kMaxWindowNumber = 61000;

    int height = 80;
    int width = 100;
    int number = 0;
    std::string text2;
    std::string name;
    int display = 0;      // the screen's display byte, the index of the mode list
    int editing = 0;      // 0: a new window
    uint32_t background = 0;

    // The fields of a window node: number, size, display byte and colour of
    // its screen, name and second text of the node.
    static CWindowProperties FromNode(const CTreeNode& node, bool editing);
    // Writes every field back into the node and its screen.
    void ApplyToNode(CTreeNode& node) const;

    // The number a new window gets, from `start` on: past the numbers the
    // system windows use while above 60000, then past the numbers the
    // ordinary windows use while below 60000. Null folders hold nothing.
    static int FreeNumber(int start, const CTreeNode* windowFolder, const CTreeNode* systemWindowFolder);

    // The check of OK. A problem gives a language string id for the text and
    // one for the caption, and which field to put the focus on.
    enum class Field { None, Number, Width, Height };
    struct SProblem
    {
        unsigned text = 0;
        unsigned caption = 0;
        Field field = Field::None;
    };
    // New windows: a number the window folder (up to 60000) or the system
    // folder (60000 to 61000) already holds gives 57707; one above 61000, or
    // below 1, gives 57706 (caption 57693). Every window: a size beyond the
    // panel gives 57708 (caption 57612). text 0 when all is well.
    SProblem Check(const CTreeNode* windowFolder, const CTreeNode* systemWindowFolder, int panelWidth,
                   int panelHeight) const;
};
