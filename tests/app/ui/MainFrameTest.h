#pragma once

// The running program for the main window's tests: the frame with its save and
// open dialogs answered by the test.

#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "support/MainFrameFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class MainFrameTest : public MainFrameFixture
{
protected:
    CMainFrame& Start(const QStringList& arguments = {})
    {
        CMainFrame& frame = StartApp(arguments);
        frame.askSavePath = [this](const QString&) { return m_savePath; };
        frame.askOpenPath = [this] { return m_openPath; };
        return frame;
    }

    // A new TK30-S5 project, changed since it was made: screen 7 added to
    // the screens folder. False when the project cannot be made.
    static bool NewChangedProject(CMainFrame& frame)
    {
        if (!frame.CreateProject(Choose("TK30-S5")))
            return false;
        auto node = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = 7;
        node->m_name = "screen";
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));
        return true;
    }

    static bool MenuHas(CMainFrame& frame, unsigned id)
    {
        for (QAction* top : frame.menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->data().toUInt() == id)
                        return true;
        return false;
    }

    // The menu bar's menus, each with its entries: "&File: &New Project...|&Open Project...|...".
    static QStringList MenuTitles(CMainFrame& frame)
    {
        QStringList menus;
        for (QAction* top : frame.menuBar()->actions()) {
            QStringList entries;
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    entries << a->text();
            menus << top->text() + ": " + entries.join('|');
        }
        return menus;
    }

    QTemporaryDir m_files;
    QString m_savePath;
    QString m_openPath;
};
