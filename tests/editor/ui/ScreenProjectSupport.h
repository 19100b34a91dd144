#pragma once

// A running main window with a project open whose Screens folder holds only
// the screens a test asks for.

#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <memory>
#include <string>

namespace screenproject {

// Opens a copy (in `dataDir`) of a panel's template project in `frame` and
// makes its Screens folder hold screens of the given numbers, named
// "screen <number>", shown in the tree bar.
inline void OpenWithScreens(CMainFrame& frame, const QString& dataDir, std::initializer_list<int> numbers)
{
    const QString project = QDir(dataDir).filePath("p.vxp");
    ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-S5/Project.vxp",
                            project));
    ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
    // The template's own screen 1 makes way for the test's.
    frame.TreeBar()->Clear();
    ProjectNodes().ScreenFolder->m_children.clear();
    for (int number : numbers) {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "screen " + std::to_string(number);
        node->SetScreen(std::make_unique<CPic>());
        node->m_pic->m_number = number;
        ProjectNodes().ScreenFolder->AddChild(std::move(node));
    }
    frame.TreeBar()->CreateRootItems();
    frame.TreeBar()->FillFromProject(false);
}

} // namespace screenproject
