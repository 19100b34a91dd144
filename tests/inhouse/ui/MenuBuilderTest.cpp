/*
 * Checks how CMenuBuilder splits an entry into caption, shortcut and plain text, and how it builds
 * Qt menus from the installed English language library. The second test passes one action source
 * to two fills of a menu bar and to a context menu, so commands are shared by id. The order
 * matters: the no-project menu has to replace a bar that already holds Save.
 */
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/MenuBuilder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <memory>

namespace {

TEST(MenuBuilder, CaptionsAndShortcuts)
{
    EXPECT_EQ(CMenuBuilder::CaptionOf("&Save\tCtrl+S"), "&Save");
    EXPECT_EQ(CMenuBuilder::ShortcutOf("&Save\tCtrl+S"), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(CMenuBuilder::ShortcutOf("&Save"), QKeySequence());
    EXPECT_EQ(CMenuBuilder::PlainCaption("Save &As...\tCtrl+A"), "Save As");
    // A doubled ampersand stands for one literal ampersand, and a trailing one with no letter to
    // mark is kept.
    EXPECT_EQ(CMenuBuilder::PlainCaption("Drag && Drop&"), "Drag & Drop&");
}

TEST(MenuBuilder, BuildsTheProjectMenuOnSharedActions)
{
    CLanguageLibrary library;
    ASSERT_TRUE(library.Load(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/English"));
    QMainWindow window;
    std::map<unsigned, QAction*> actions;
    // Creates an action the first time its id is asked for and returns the same pointer
    // afterwards; operator[] supplies the null entry that triggers creation. The window owns the
    // actions, the map only refers to them.
    auto source = [&](unsigned id) {
        QAction*& action = actions[id];
        if (!action)
            action = new QAction(&window);
        return action;
    };
    CMenuBuilder::FillMenuBar(window.menuBar(), *library.Menu(129), source);
    const QList<QAction*> top = window.menuBar()->actions();
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.front()->text(), "&File");

    QAction* save = window.findChild<QAction*>("57603");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save, actions.at(57603));
    EXPECT_EQ(save->data().toUInt(), 57603u);
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    // Switching to the no-project menu keeps the shared actions and drops
    // the commands that need a project from the bar.
    CMenuBuilder::FillMenuBar(window.menuBar(), *library.Menu(127), source);
    bool saveShown = false;
    for (QAction* popup : window.menuBar()->actions())
        if (popup->menu() && popup->menu()->actions().contains(save))
            saveShown = true;
    EXPECT_FALSE(saveShown);
    EXPECT_EQ(actions.at(57603), save);

    std::unique_ptr<QMenu> context(CMenuBuilder::BuildMenu(library.Menu(132)->children[1], &window, source));
    ASSERT_EQ(context->actions().size(), 2);
    EXPECT_EQ(context->actions()[1]->data().toUInt(), 32914u);
}

} // namespace
