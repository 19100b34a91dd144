// The program's start-up for bench_project_scale's new-process cases: what
// main() does (the application object's start with the command line given,
// the project named on it opened), until the main window is shown and, with
// a project, its first screen drawn; then the program ends as it does. Ends
// with 0, or nonzero when the program did not start, its first screen did
// not show, or it said something (printed). Offscreen, in test-mode data
// folders.
#include "app/ui/KorvinelApp.h"
#include "app/ui/MainFrame.h"
#include "platform/MessageRecorder.h"
#include "support/OffscreenProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

namespace {

// The start screen's window is open and visible.
bool FirstScreenShown(const CMainFrame& frame)
{
    const auto* client = frame.findChild<QMdiArea*>("MdiClient");
    if (!client)
        return false;
    const QList<QMdiSubWindow*> windows = client->subWindowList();
    return !windows.isEmpty() && windows.front()->isVisible();
}

} // namespace

int main(int argc, char** argv)
{
    PrepareOffscreenProcess();
    QApplication app(argc, argv);
    // A message box would wait for a click nobody makes.
    CMessageRecorder messages;
    messages.Install();
    CKorvinelApp korvinel;
    QStringList arguments{QCoreApplication::applicationFilePath()};
    if (argc >= 2)
        arguments << QString::fromLocal8Bit(argv[1]);
    if (!korvinel.InitInstance(arguments))
        return 1;
    QCoreApplication::processEvents();
    if (argc >= 2) {
        QElapsedTimer waited;
        waited.start();
        while (!FirstScreenShown(*korvinel.MainFrame()) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!FirstScreenShown(*korvinel.MainFrame()))
            return 3;
        QCoreApplication::processEvents();
    }
    for (const CMessageRecorder::SCall& call : messages.Calls())
        std::fprintf(stderr, "project_scale: the program said: %s\n", call.text.toLocal8Bit().constData());
    return messages.Calls().empty() ? 0 : 2;
}

