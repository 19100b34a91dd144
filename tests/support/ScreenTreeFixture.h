#pragma once

// The running program with a project open, driven through its screen tree
// and screen editors as a user drives them: a click on a screen's tree item
// opens its editor, a tool is chosen and a rectangle dragged, a tree command
// runs on the item that is current.

#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPoint>
#include <QTreeWidget>

#include <vector>

class ScreenTreeFixture : public MainFrameFixture
{
protected:
    // The screen (not window) of that number; null without one.
    static CPic* Screen(int number)
    {
        for (const auto& node : ProjectNodes().ScreenFolder->m_children)
            if (node->m_pic && node->m_pic->m_number == number)
                return node->m_pic.get();
        return nullptr;
    }
    // The screens' numbers in tree order.
    static std::vector<int> Numbers()
    {
        std::vector<int> out;
        for (const auto& node : ProjectNodes().ScreenFolder->m_children)
            out.push_back(node->m_pic->m_number);
        return out;
    }
    QTreeWidgetItem* ItemOf(int number) const
    {
        QTreeWidgetItem* root = bar->ScreensRoot();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).startsWith(QString::number(number) + ":"))
                return root->child(i);
        return nullptr;
    }
    // The screen's editor, opened by a click on its tree item; with `focus`
    // the editor then has the keyboard focus as after a click into it. Its
    // window is then the one in front, which the main window's commands
    // reach.
    CPicView* Open(int number, bool focus = false)
    {
        QTreeWidgetItem* item = ItemOf(number);
        EXPECT_NE(item, nullptr) << number;
        if (!item)
            return nullptr;
        // What the program has still to do comes before the user's click, as
        // it does for a user: a project just opened opens its screen 1 first.
        QCoreApplication::processEvents();
        Q_EMIT bar->Tree()->itemClicked(item, 0);
        QCoreApplication::processEvents();
        CPicDoc* doc = frame->DocTemplate()->FindDocument(Screen(number));
        CPicView* view = doc ? frame->DocTemplate()->FrameOf(doc)->View() : nullptr;
        EXPECT_TRUE(view && frame->DocTemplate()->ActiveView() == view)
            << "the main window's commands reach another screen than " << number;
        if (view && focus) {
            view->setFocus(Qt::MouseFocusReason);
            EditorState().g_pCurPicView = view;
            ShellState().g_FocusOwner = 1;
        }
        return view;
    }
    // A rectangle dragged on the editor with the left button, from `from` to
    // `to` in screen coordinates.
    static void Drag(CPicView& view, QPoint from, QPoint to)
    {
        view.OnMouseMove(view.LogicalToClient(from), false);
        view.OnLButtonDown(view.LogicalToClient(from), false);
        view.OnMouseMove(view.LogicalToClient((from + to) / 2), true);
        view.OnMouseMove(view.LogicalToClient(to), true);
        view.OnLButtonUp(view.LogicalToClient(to));
        QCoreApplication::processEvents();
    }
    // A tool chosen from the main window (the tree gives up the focus, as a
    // click on the tool bar leaves it) and a rectangle dragged with it on the
    // editor, which has the focus again afterwards.
    void DragTool(CPicView& view, unsigned tool, QPoint from, QPoint to)
    {
        ShellState().g_FocusOwner = 0;
        EXPECT_TRUE(frame->OnCommand(tool));
        Drag(view, from, to);
        ShellState().g_FocusOwner = 1;
    }
    // A command of the tree on the screen's item.
    void TreeCommand(int number, unsigned command)
    {
        QTreeWidgetItem* item = ItemOf(number);
        ASSERT_NE(item, nullptr) << number;
        bar->Tree()->setCurrentItem(item);
        EXPECT_TRUE(bar->OnCommand(command));
    }
    // The tree's paste command on the screens' folder.
    void PasteScreen(unsigned pasteCommand)
    {
        bar->Tree()->setCurrentItem(bar->ScreensRoot());
        EXPECT_TRUE(bar->OnCommand(pasteCommand));
    }

    CMainFrame* frame = nullptr;
    CMyBar* bar = nullptr;
};
