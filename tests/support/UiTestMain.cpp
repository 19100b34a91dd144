// Test main for widget tests: a QApplication.
#include "TestMain.h"

#include <QApplication>

int main(int argc, char** argv) { return RunTestsUnder<QApplication>(argc, argv); }
