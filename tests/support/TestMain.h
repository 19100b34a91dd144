#pragma once

// What every test process does before its tests run: a home folder of its
// own, the offscreen set-up of OffscreenProcess.h and the core services.

#include "OffscreenProcess.h"
#include "TestHome.h"
#include "app/CoreServices.h"

#include <gtest/gtest.h>

// Runs the tests under an application object of class App
// (QGuiApplication or QApplication); returns the tests' exit code.
template <typename App> int RunTestsUnder(int argc, char** argv)
{
    const CTestHome home;
    PrepareOffscreenProcess();
    App app(argc, argv);
    InstallCoreServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
