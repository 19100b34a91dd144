#pragma once

// What a test or benchmark process sets before it makes its application
// object: the offscreen platform (fonts and QPainter on QImage work),
// test-mode standard paths so nothing goes into the user's real data folder,
// and the program's organisation and product names. Header-only and free of
// the test framework: the benchmarks include it too.

#include <QCoreApplication>
#include <QStandardPaths>
#include <QtGlobal>

inline void PrepareOffscreenProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
}
