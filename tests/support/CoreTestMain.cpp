// Test main for the headless tests: a QGuiApplication on the offscreen
// platform (fonts and QPainter on QImage work), test-mode standard paths so
// no test writes into the user's real data folder, and a home folder of
// its own for each test process.
#include "TestHome.h"
#include "app/CoreServices.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    const CTestHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    QGuiApplication app(argc, argv);
    InstallCoreServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
