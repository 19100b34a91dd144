#include "app/ui/KorvinelApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    QApplication app(argc, argv);

    CKorvinelApp korvinel;
    if (!korvinel.InitInstance(QCoreApplication::arguments()))
        return 1;
    const int result = app.exec();
    korvinel.ExitInstance();
    return result;
}
