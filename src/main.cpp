#include "platform/MessageService.h"
#include "platform/ui/WidgetMessageService.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    QApplication app(argc, argv);

    CWidgetMessageService messages;
    CMessageService::Install(&messages);

    QMainWindow window;
    window.setWindowTitle("Korvinel");
    window.resize(1024, 768);
    window.show();
    const int result = app.exec();
    CMessageService::Install(nullptr);
    return result;
}
