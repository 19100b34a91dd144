#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
struct SMenuItem;

// Turns the menu resources of the language library into Qt menus. Command
// items come from the caller's action source (so a menu and a toolbar share
// one action per command id, and its state is kept in one place); the
// action gets the item's caption and shortcut, and the command id as its
// object name and data.
class CMenuBuilder
{
public:
    using ActionSource = std::function<QAction*(unsigned id)>;

    // Replaces the menu bar's menus with the pop-ups of `menu`. The pop-ups
    // shown before are taken out of the bar, not deleted: they stay its
    // children, for the caller to show again or to delete.
    static void FillMenuBar(QMenuBar* bar, const SMenuItem& menu, const ActionSource& actions);
    // Gives the actions of `menu`'s items their captions and shortcuts again,
    // as FillMenuBar did, for pop-ups of `menu` shown again: an action is
    // shared by every resource that has its command.
    static void NameActions(const SMenuItem& menu, const ActionSource& actions);
    // A menu of the entries of `popup` (a context menu's sub-menu).
    static QMenu* BuildMenu(const SMenuItem& popup, QWidget* parent, const ActionSource& actions);

    // The caption before the "\t", and the shortcut named after it.
    static QString CaptionOf(const QString& text);
    static QKeySequence ShortcutOf(const QString& text);
    // The caption without '&' mnemonics ("&&" stays one '&').
    static QString PlainCaption(const QString& text);
};
