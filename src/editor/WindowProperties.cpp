#include "editor/WindowProperties.h"

#include "model/Pic.h"
#include "model/TreeNode.h"

namespace {

bool Holds(const CTreeNode* folder, int number)
{
    return folder && folder->HasScreenNumber(number);
}

} // namespace

CWindowProperties CWindowProperties::FromNode(const CTreeNode& node, bool editingNode)
{
    CWindowProperties p;
    p.editing = editingNode ? 1 : 0;
    p.name = node.m_name.value_or(std::string());
    p.text2 = node.m_text2.value_or(std::string());
    if (const CPic* pic = node.m_pic.get()) {
        p.number = pic->m_number;
        p.width = pic->m_width;
        p.height = pic->m_height;
        p.display = pic->m_display;
        p.background = pic->m_background;
    }
    return p;
}

void CWindowProperties::ApplyToNode(CTreeNode& node) const
{
    node.m_name = name;
    node.m_text2 = text2;
    if (CPic* pic = node.m_pic.get()) {
        pic->m_number = number;
        pic->m_width = width;
        pic->m_height = height;
        pic->m_display = display;
        pic->m_background = background;
    }
}

int CWindowProperties::FreeNumber(int start, const CTreeNode* windowFolder, const CTreeNode* systemWindowFolder)
{
    int n = start;
    while (n > kMaxOrdinaryNumber && Holds(systemWindowFolder, n))
        ++n;
    while (n < kMaxOrdinaryNumber && Holds(windowFolder, n))
        ++n;
    return n;
}

CWindowProperties::SProblem CWindowProperties::Check(const CTreeNode* windowFolder,
                                                     const CTreeNode* systemWindowFolder, int panelWidth,
                                                     int panelHeight) const
{
    if (!editing) {
        // Number 0 or below would reach the panel as a 16-bit number that
        // collides with the special screens at the top of the range.
        if (number > kMaxWindowNumber || number < 1)
            return {57706, 57693, Field::Number};
        // 60000 itself is an ordinary window number (the tree files it in the
        // window folder), so both folders are asked about it.
        if ((number <= kMaxOrdinaryNumber && Holds(windowFolder, number)) ||
            (number >= kMaxOrdinaryNumber && Holds(systemWindowFolder, number)))
            return {57707, 57693, Field::Number};
    }
    if (width > panelWidth)
        return {57708, 57612, Field::Width};
    if (height > panelHeight)
        return {57708, 57612, Field::Height};
    return {};
}
