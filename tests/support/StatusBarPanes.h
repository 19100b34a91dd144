#pragma once

// Checks of a main window's status bar as the user sees it: no pane lies
// over another, and each shows its whole text.

#include "platform/ui/StatusPane.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <string>
#include <vector>

// What is wrong with the visible panes of `window`'s status bar; empty when
// nothing is.
inline std::vector<std::string> StatusBarFaults(QMainWindow& window)
{
    QApplication::processEvents();
    QApplication::processEvents();
    std::vector<QLabel*> panes;
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->isVisible() && label->width() > 0)
            panes.push_back(label);
    std::vector<std::string> faults;
    auto name = [](const QLabel* l) { return l->objectName().toStdString() + " \"" + l->text().toStdString() + "\""; };
    for (size_t i = 0; i < panes.size(); ++i) {
        for (size_t j = i + 1; j < panes.size(); ++j)
            if (panes[i]->geometry().intersects(panes[j]->geometry()))
                faults.push_back(name(panes[i]) + " lies over " + name(panes[j]));
        if (panes[i]->geometry().right() >= window.statusBar()->width())
            faults.push_back(name(panes[i]) + " runs past the bar's end");
        const auto* pane = dynamic_cast<const CStatusPane*>(panes[i]);
        const bool whole = pane ? !pane->TextElided()
                                : panes[i]->width() >= panes[i]->fontMetrics().horizontalAdvance(panes[i]->text());
        if (!whole)
            faults.push_back(name(panes[i]) + " is cut");
    }
    return faults;
}
