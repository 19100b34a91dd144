#pragma once

// The running program for the main window's tests: the frame with its save and
// open dialogs answered by the test.

#include "support/MainFrameFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTemporaryDir>

class MainFrameTest : public MainFrameFixture
{
protected:
    CMainFrame& Start()
    {
        CMainFrame& frame = StartApp();
        frame.askSavePath = [this](const QString&) { return m_savePath; };
        frame.askOpenPath = [this] { return m_openPath; };
        return frame;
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

    QTemporaryDir m_files;
    QString m_savePath;
    QString m_openPath;
};
