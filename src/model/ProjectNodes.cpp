/*
 * Owns the project's tree nodes, lists them and deletes them in a fixed order. The destructor runs
 * Clear because members left to themselves would be destroyed in reverse order of declaration,
 * CommonLayerNode first.
 */
#include "model/ProjectNodes.h"

#include "model/Pic.h"
#include "model/TreeNode.h"

SProjectNodes::SProjectNodes() = default;

SProjectNodes::~SProjectNodes() { Clear(); }

// The pointers are borrowed and dangle after Clear, which also uses another order: it frees
// PickSaveNode before PrintNode.
std::array<CTreeNode*, 10> SProjectNodes::InFileOrder() const
{
    return {ScreenFolder.get(),      WindowFolder.get(), SystemScreenFolder.get(), SystemWindowFolder.get(),
            AlarmWindowFolder.get(), AlarmNode.get(),    PrintWindowFolder.get(),  PrintNode.get(),
            PickSaveNode.get(),      CommonLayerNode.get()};
}

// Null both without the node and when the node holds no screen.
CPic* SProjectNodes::PickSaveScreen() const { return PickSaveNode ? PickSaveNode->m_pic.get() : nullptr; }

CPic* SProjectNodes::CommonLayerScreen() const { return CommonLayerNode ? CommonLayerNode->m_pic.get() : nullptr; }

void SProjectNodes::Clear()
{
    // The PickSave screen goes before the print and common-layer nodes but
    // after every screen whose units own its companions.
    for (std::unique_ptr<CTreeNode>* node :
         {&ScreenFolder, &WindowFolder, &SystemScreenFolder, &SystemWindowFolder, &AlarmWindowFolder, &AlarmNode,
          &PrintWindowFolder, &PickSaveNode, &PrintNode, &CommonLayerNode})
        node->reset();
}

void ResetProjectNodes() { ProjectNodes().Clear(); }
