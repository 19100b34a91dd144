/*
 * Walks a menu tree recursively, each entry before its children, so commands come out in the order
 * the menu lists them.
 */
#include "inhouse/MenuResource.h"

const SMenuItem* SMenuItem::FindCommand(unsigned command) const
{
    if (kind == EKind::Item && id == command)
        return this;
    for (const SMenuItem& child : children)
        if (const SMenuItem* found = child.FindCommand(command))
            return found;
    return nullptr;
}

std::vector<unsigned> SMenuItem::Commands() const
{
    std::vector<unsigned> ids;
    // Items with id 0 are left out here, though FindCommand(0) would return the first of them.
    if (kind == EKind::Item && id != 0)
        ids.push_back(id);
    for (const SMenuItem& child : children) {
        std::vector<unsigned> sub = child.Commands();
        ids.insert(ids.end(), sub.begin(), sub.end());
    }
    return ids;
}
