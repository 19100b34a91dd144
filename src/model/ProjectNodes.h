#pragma once

#include <array>
#include <memory>

class CPic;
class CTreeNode;

// The ten tree nodes of the open project. The six folders hold the screens
// and windows; the alarm, print and PickSave nodes hold one screen each; the
// common layer is normally a leaf too. New and the project reader create
// them, Close deletes them (Clear). One per project (CProject); tests call
// ResetProjectNodes().
struct SProjectNodes
{
    std::unique_ptr<CTreeNode> ScreenFolder;
    std::unique_ptr<CTreeNode> WindowFolder;
    std::unique_ptr<CTreeNode> SystemScreenFolder;
    std::unique_ptr<CTreeNode> SystemWindowFolder;
    std::unique_ptr<CTreeNode> AlarmWindowFolder;
    std::unique_ptr<CTreeNode> AlarmNode;
    std::unique_ptr<CTreeNode> PrintWindowFolder;
    std::unique_ptr<CTreeNode> PrintNode;
    std::unique_ptr<CTreeNode> PickSaveNode;
    std::unique_ptr<CTreeNode> CommonLayerNode;

    SProjectNodes();
    ~SProjectNodes();
    SProjectNodes(const SProjectNodes&) = delete;
    SProjectNodes& operator=(const SProjectNodes&) = delete;

    // The nodes in the order of the project file and of the device
    // notifications: ScreenFolder, WindowFolder, SystemScreenFolder,
    // SystemWindowFolder, AlarmWindowFolder, AlarmNode, PrintWindowFolder,
    // PrintNode, PickSaveNode, CommonLayerNode. Missing nodes are null.
    std::array<CTreeNode*, 10> InFileOrder() const;

    // The screen of PickSaveNode, which holds the companion data objects of
    // template units of other screens; null without one.
    CPic* PickSaveScreen() const;
    // The screen of CommonLayerNode; null without one.
    CPic* CommonLayerScreen() const;

    // Deletes the nodes in the order Close deletes them: ScreenFolder,
    // WindowFolder, SystemScreenFolder, SystemWindowFolder,
    // AlarmWindowFolder, AlarmNode, PrintWindowFolder, PickSaveNode,
    // PrintNode, CommonLayerNode.
    void Clear();
};

// The current project's nodes (CProject, defined with it in app/Project.cpp).
SProjectNodes& ProjectNodes();
void ResetProjectNodes();
