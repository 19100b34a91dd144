#pragma once

#include <functional>
#include <string>

class QWidget;

// The main frame's upload command: runs the upload dialog and hands the
// project file that came in to the main frame, which opens it as it opens any
// project file (the open project is given up only for an uploaded project
// that reads whole, and only when the user lets it close). The new project
// has no file of its own until it is saved.
class CUploadCommand
{
public:
    // What the command needs of the main frame.
    struct SHost
    {
        // Opens the uploaded project file; true when it is now the open project.
        std::function<bool(const std::string& path)> openProject;
    };

    // The upload folder below the per-user data folder; empty when it cannot be made.
    static std::string UploadDir();
    // The whole command. True when an uploaded project is now open.
    static bool Run(QWidget* parent, const SHost& host);
};
