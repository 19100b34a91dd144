#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Korvinel");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
