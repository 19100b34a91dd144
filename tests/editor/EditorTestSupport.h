/*
 * Gives editor tests a small project and a document template that works without real windows.
 * EditorTest fills the project nodes with four screens and registers a FakeTemplate in
 * EditorState; Open then leads through OpenEditor to CreateEditor, which pairs the document with a
 * FakeView. The nodes own the screens and the template owns documents and views, so the raw
 * pointers handed to tests are borrowed.
 */
#pragma once

// Support for the editor's document tests: a project with the screen
// folders, the common layer and the PickSave screen, and a document template
// whose "windows" are fake views.

#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "model/FakeView.h"
#include "model/Pic.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"

#include <memory>
#include <vector>

namespace editortest {

// Documents made by this template live in it until closed; each gets one
// fake view.
class FakeTemplate : public CDocTemplate
{
public:
    struct Window
    {
        // Declared before doc so that it is destroyed after it: members go in reverse order.
        std::unique_ptr<testunits::FakeView> view;
        std::unique_ptr<CPicDoc> doc;
    };
    std::vector<Window> windows;

    // Closes here because the windows and this class's CloseDocument are both gone by the time the
    // base destructor runs.
    ~FakeTemplate() override { CloseAllDocuments(); }

    CPicView* CreateEditor(std::unique_ptr<CPicDoc> doc) override
    {
        AddDocument(doc.get());
        Window w{std::make_unique<testunits::FakeView>(), std::move(doc)};
        w.doc->AddView(w.view.get());
        // The core only keeps this pointer; it never looks through it.
        CPicView* marker = reinterpret_cast<CPicView*>(w.view.get());
        windows.push_back(std::move(w));
        return marker;
    }
    // Does nothing for a document that is not in the list.
    void CloseDocument(CPicDoc* doc) override
    {
        for (auto it = windows.begin(); it != windows.end(); ++it)
            if (it->doc.get() == doc) {
                // The document must go before erase, which moves later windows down over this one,
                // view first, and would free the view under a living document.
                it->doc.reset();
                windows.erase(it);
                return;
            }
    }
    void ActivateDocument(CPicDoc*) override {}
    testunits::FakeView* ViewOf(const CPicDoc* doc) const
    {
        for (const auto& w : windows)
            if (w.doc.get() == doc)
                return w.view.get();
        return nullptr;
    }
};

inline CPic* AddScreen(std::unique_ptr<CTreeNode>& folder, int number)
{
    // The first screen added creates its folder.
    if (!folder)
        folder = std::make_unique<CTreeNode>();
    auto leaf = std::make_unique<CTreeNode>();
    leaf->SetScreen(std::make_unique<CPic>());
    leaf->m_pic->m_number = number;
    leaf->m_pic->m_width = 800;
    leaf->m_pic->m_height = 600;
    return folder->AddChild(std::move(leaf))->m_pic.get();
}

inline CPic* SetLeaf(std::unique_ptr<CTreeNode>& node, int number)
{
    // Replaces the node, and so destroys a screen it held before.
    node = std::make_unique<CTreeNode>();
    node->SetScreen(std::make_unique<CPic>());
    node->m_pic->m_number = number;
    node->m_pic->m_width = 800;
    node->m_pic->m_height = 600;
    return node->m_pic.get();
}

class EditorTest : public screentest::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        EditorState().g_pDocTemplate = &m_template;
        screen = AddScreen(ProjectNodes().ScreenFolder, 1);
        systemScreen = AddScreen(ProjectNodes().SystemScreenFolder, 60001);
        common = SetLeaf(ProjectNodes().CommonLayerNode, 0);
        pickSave = SetLeaf(ProjectNodes().PickSaveNode, 65532);
    }
    void TearDown() override
    {
        // Closes the documents while the screens they point to are still set up.
        m_template.CloseAllDocuments();
        ScreenTest::TearDown();
    }

    CPicDoc* Open(CPic* pic) { return m_template.OpenEditor(pic, nullptr); }

    FakeTemplate m_template;
    CPic* screen = nullptr;
    CPic* systemScreen = nullptr;
    CPic* common = nullptr;
    CPic* pickSave = nullptr;
};

} // namespace editortest
