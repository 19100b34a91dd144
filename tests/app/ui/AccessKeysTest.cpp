// Access keys lead where they say: on every menu level (the menu bar of each
// state of the main window, each menu, each submenu, the context menus) and
// on every page of the new-project wizard, no two entries share one.

#include "app/ui/MainFrame.h"
#include "app/ui/NewProjectWizard.h"
#include "editor/ui/PicDocTemplate.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/MenuResource.h"
#include "inhouse/ui/MenuBuilder.h"
#include "platform/ui/PropertySheet.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include <map>

namespace {

// The access key a caption marks with '&' ("&&" is a plain '&'); null without one.
QChar AccessKey(const QString& caption)
{
    const QString text = caption.section('\t', 0, 0);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// "where: 'k' is both A and B" for every key two captions share.
QStringList SharedKeys(const QString& where, const QStringList& captions)
{
    QStringList shared;
    std::map<QChar, QString> first;
    for (const QString& caption : captions) {
        const QChar key = AccessKey(caption);
        if (key.isNull())
            continue;
        const auto [it, added] = first.emplace(key, caption);
        if (!added)
            shared << where + ": '" + key + "' is both \"" + it->second + "\" and \"" + caption + "\"";
    }
    return shared;
}

// The menu and each of its submenus, as shown.
QStringList SharedKeysOfMenu(const QString& where, const QList<QAction*>& actions)
{
    QStringList captions;
    QStringList shared;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        captions << action->text();
        if (QMenu* sub = action->menu())
            shared << SharedKeysOfMenu(where + " > " + action->text(), sub->actions());
    }
    return SharedKeys(where, captions) + shared;
}

// Every caption with an access key on the sheet as the active page shows it.
QStringList SheetCaptions(const CPropertySheet& sheet)
{
    QStringList captions;
    for (const QAbstractButton* button : sheet.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&sheet))
            captions << button->text();
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        if (label->isVisibleTo(&sheet) && label->buddy())
            captions << label->text();
    for (const QGroupBox* group : sheet.findChildren<QGroupBox*>())
        if (group->isVisibleTo(&sheet) && group->isCheckable())
            captions << group->title();
    return captions;
}

class AccessKeys : public MainFrameFixture
{
};

TEST_F(AccessKeys, EveryMenuLevelHasUniqueAccessKeys)
{
    CMainFrame& frame = StartApp();
    QStringList shared;
    shared << SharedKeysOfMenu("no project", frame.menuBar()->actions());

    const QString project = m_data.filePath("p.vxp");
    ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-X8/Project.vxp", project));
    ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
    frame.DocTemplate()->CloseAllDocuments();
    shared << SharedKeysOfMenu("project open", frame.menuBar()->actions());
    frame.OpenStartScreen();
    ASSERT_NE(frame.DocTemplate()->ActiveView(), nullptr);
    shared << SharedKeysOfMenu("screen open", frame.menuBar()->actions());
    // The screen editor's menu bar holds Draw and Download side by side.
    QStringList bar;
    for (QAction* top : frame.menuBar()->actions())
        bar << top->text();
    EXPECT_TRUE(bar.contains("&Draw")) << bar.join(", ").toStdString();

    // The context menus of the project tree and of a screen window.
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    ASSERT_NE(language, nullptr);
    for (unsigned resource : {132u, 168u}) {
        const SMenuItem* menu = language->Menu(resource);
        ASSERT_NE(menu, nullptr) << resource;
        for (const SMenuItem& popup : menu->children) {
            QWidget owner;
            QMenu* built = CMenuBuilder::BuildMenu(popup, &owner, [&owner](unsigned id) {
                auto* action = new QAction(&owner);
                action->setData(id);
                return action;
            });
            shared << SharedKeysOfMenu(QString::number(resource) + " " + popup.text, built->actions());
        }
    }
    EXPECT_TRUE(shared.isEmpty()) << shared.join("\n").toStdString();
    m_messages.Reply(IDNO);
}

TEST_F(AccessKeys, EveryWizardPageHasUniqueAccessKeys)
{
    StartApp();
    CNewProjectWizard wizard;
    CPropertySheet& sheet = wizard.Sheet();
    sheet.show();
    // The TK30-X8 shows every page: three device pages and the remote page.
    auto* tree = sheet.findChild<QTreeWidget*>("1104");
    const auto found = tree->findItems("TK30-X8", Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found.front());
    QStringList shared;
    std::vector<int> shown;
    for (;;) {
        shown.push_back(sheet.GetActiveIndex());
        shared << SharedKeys("page " + QString::number(sheet.GetActiveIndex()), SheetCaptions(sheet));
        QPushButton* next = sheet.Button(ID_WIZNEXT);
        if (!next->isEnabled() || !next->isVisible())
            break;
        const int before = sheet.GetActiveIndex();
        next->click();
        if (sheet.GetActiveIndex() == before)
            break;
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(shared.isEmpty()) << shared.join("\n").toStdString();
}

} // namespace
