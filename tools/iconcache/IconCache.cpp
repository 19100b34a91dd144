// Renders the toolbar pictures of an installation's Icons folder into the
// picture file the program reads at start-up, with the program's own
// renderer (their texts need the fonts of a GUI application).
#include "inhouse/ui/ToolIcons.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconcache ICONS-FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int written = 0;
    std::string error;
    if (!CToolIcons::WritePictureCache(argv[1], &written, &error)) {
        std::fprintf(stderr, "iconcache: %s\n", error.c_str());
        return 1;
    }
    std::printf("iconcache: %d toolbar pictures rendered in %s\n", written, argv[1]);
    return 0;
}
