#include "app/ScreenReadAhead.h"
#include "app/ui/KorvinelApp.h"
#include "platform/HeapReserve.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The allocator's settings, while this is the only thread (Qt starts
    // threads of its own).
    CHeapReserve::KeepLargeBlocks();
    // The threads that read a project's screens ahead start while Qt and the
    // main window do.
    CScreenReadAheadCrew::StartWithProgram();
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    QApplication app(argc, argv);

    CKorvinelApp korvinel;
    // The arguments as bytes: QCoreApplication::arguments() would turn a
    // file name that is not UTF-8 into another name.
    if (!korvinel.InitInstance(argc, argv))
        return 1;
    const int result = app.exec();
    korvinel.ExitInstance();
    return result;
}
