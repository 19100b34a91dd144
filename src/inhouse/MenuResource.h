#pragma once

#include <QString>

#include <vector>

// One entry of a menu resource of the language library: a command item, a
// separator or a pop-up with its own entries. A menu resource itself is the
// root entry, whose children are the pop-ups of the menu bar (or the
// sub-menus of a context menu).
struct SMenuItem
{
    enum class EKind { Item, Separator, Popup };

    EKind kind = EKind::Item;
    unsigned id = 0;  // command id of an item; 0 for separators and pop-ups
    QString text;     // caption with '&' mnemonics; "\t" parts the shortcut
    std::vector<SMenuItem> children;

    // The first item (searched depth first) with the command id, or null.
    const SMenuItem* FindCommand(unsigned command) const;
    // Every command id below this entry, depth first.
    std::vector<unsigned> Commands() const;
};
