#pragma once

// Screen nodes of the project tree for the tree and clipboard tests.

#include "model/Pic.h"
#include "model/TreeNode.h"

#include <memory>
#include <string>
#include <vector>

namespace screennodes {

// A leaf named "s<number>" holding an empty screen of that number.
inline std::unique_ptr<CTreeNode> Leaf(int number)
{
    auto node = std::make_unique<CTreeNode>();
    node->m_name = "s" + std::to_string(number);
    auto pic = std::make_unique<CPic>();
    pic->m_number = number;
    node->SetScreen(std::move(pic));
    return node;
}

// The screen numbers of a folder's children in order; -1 for a child
// without a screen.
inline std::vector<int> Numbers(const CTreeNode& folder)
{
    std::vector<int> out;
    for (const auto& c : folder.m_children)
        out.push_back(c->m_pic ? c->m_pic->m_number : -1);
    return out;
}

} // namespace screennodes
