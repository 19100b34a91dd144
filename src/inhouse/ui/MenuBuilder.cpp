/*
 * Walks a tree of menu entries and builds Qt menus from it, or renames the actions of menus
 * already built. FillMenu and NameActionsOfPopup recurse through nested pop-ups in the same way,
 * and both take actions from the caller's source by command id. Entry texts hold a caption and,
 * after a tab, an optional shortcut, which the small text helpers split.
 */
#include "inhouse/ui/MenuBuilder.h"

#include "inhouse/MenuResource.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The caption and shortcut an item of a pop-up gives its action.
void NameAction(QAction* action, const SMenuItem& entry)
{
    action->setText(CMenuBuilder::CaptionOf(entry.text));
    const QKeySequence key = CMenuBuilder::ShortcutOf(entry.text);
    // An entry without a shortcut leaves the one the action already has.
    if (!key.isEmpty())
        action->setShortcut(key);
}

// Calls the source without testing it; NameActions returns early on an empty one, since calling an
// empty std::function throws.
void NameActionsOfPopup(const SMenuItem& popup, const CMenuBuilder::ActionSource& actions)
{
    for (const SMenuItem& entry : popup.children) {
        if (entry.kind == SMenuItem::EKind::Popup)
            NameActionsOfPopup(entry, actions);
        else if (entry.kind == SMenuItem::EKind::Item)
            if (QAction* action = actions(entry.id))
                NameAction(action, entry);
    }
}

void FillMenu(QMenu* menu, const SMenuItem& popup, const CMenuBuilder::ActionSource& actions)
{
    for (const SMenuItem& entry : popup.children) {
        switch (entry.kind) {
        case SMenuItem::EKind::Separator:
            menu->addSeparator();
            break;
        case SMenuItem::EKind::Popup: {
            QMenu* sub = menu->addMenu(CMenuBuilder::CaptionOf(entry.text));
            FillMenu(sub, entry, actions);
            break;
        }
        case SMenuItem::EKind::Item: {
            // With no source, or no action for the id, the entry still appears as a disabled item
            // owned by this menu.
            QAction* action = actions ? actions(entry.id) : nullptr;
            if (!action) {
                action = menu->addAction(CMenuBuilder::CaptionOf(entry.text));
                action->setEnabled(false);
            } else {
                NameAction(action, entry);
                menu->addAction(action);
            }
            action->setObjectName(QString::number(entry.id));
            action->setData(entry.id);
            break;
        }
        }
    }
}

} // namespace

void CMenuBuilder::FillMenuBar(QMenuBar* bar, const SMenuItem& menu, const ActionSource& actions)
{
    bar->clear();
    for (const SMenuItem& popup : menu.children) {
        if (popup.kind == SMenuItem::EKind::Popup) {
            QMenu* m = bar->addMenu(CaptionOf(popup.text));
            FillMenu(m, popup, actions);
        } else if (popup.kind == SMenuItem::EKind::Item && actions) {
            // An item directly on the bar gets its caption only, and is left out when the source
            // has no action for it.
            if (QAction* action = actions(popup.id)) {
                action->setText(CaptionOf(popup.text));
                bar->addAction(action);
            }
        }
    }
}

void CMenuBuilder::NameActions(const SMenuItem& menu, const ActionSource& actions)
{
    if (!actions)
        return;
    for (const SMenuItem& popup : menu.children) {
        if (popup.kind == SMenuItem::EKind::Popup) {
            NameActionsOfPopup(popup, actions);
        } else if (popup.kind == SMenuItem::EKind::Item) {
            if (QAction* action = actions(popup.id))
                action->setText(CaptionOf(popup.text));
        }
    }
}

QMenu* CMenuBuilder::BuildMenu(const SMenuItem& popup, QWidget* parent, const ActionSource& actions)
{
    // The parent owns the menu; with a null parent the caller must delete it.
    auto* menu = new QMenu(CaptionOf(popup.text), parent);
    FillMenu(menu, popup, actions);
    return menu;
}

QString CMenuBuilder::CaptionOf(const QString& text)
{
    const qsizetype tab = text.indexOf('\t');
    return tab < 0 ? text : text.left(tab);
}

QKeySequence CMenuBuilder::ShortcutOf(const QString& text)
{
    const qsizetype tab = text.indexOf('\t');
    if (tab < 0)
        return {};
    // For "Open\tCtrl+O" the tab is at 4, so the text from 5 on, "Ctrl+O", is parsed.
    return QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::PortableText);
}

QString CMenuBuilder::PlainCaption(const QString& text)
{
    const QString caption = CaptionOf(text);
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the '&' and copies the character after it: "Save &As" gives "Save As" and "R&&D"
        // gives "R&D". A lone '&' at the end is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        out += caption[i];
    }
    if (out.endsWith("..."))
        out.chop(3);
    return out;
}
