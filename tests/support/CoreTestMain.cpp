// Test main for the headless tests: a QGuiApplication, no widgets.
#include "TestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv) { return RunTestsUnder<QGuiApplication>(argc, argv); }
