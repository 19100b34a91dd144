// Test main for widget tests: a QApplication on the offscreen platform.
#include "TestHome.h"
#include "app/CoreServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    const CTestHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    QApplication app(argc, argv);
    InstallCoreServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
