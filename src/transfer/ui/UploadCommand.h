#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

// The main frame's upload command: runs the upload dialog and opens the
// project that came in. The open project is given up only for an uploaded
// project that reads whole, and only when the user lets it close; the new
// project has no file path until it is saved.
class CUploadCommand
{
public:
    // What the command needs of the main frame.
    struct SHost
    {
        std::function<bool()> isProjectOpen;
        // Closes the open project, asking to save it; false when the user declines.
        std::function<bool()> closeProject;
        // Shows the project that is now loaded, with its title.
        std::function<void(const QString& title)> projectLoaded;
    };

    // The upload folder below the per-user data folder; empty when it cannot be made.
    static std::string UploadDir();
    // The whole command. True when an uploaded project is now open.
    static bool Run(QWidget* parent, const SHost& host);
    // Opens the project file an upload wrote. A damaged file is reported and
    // the open project stays as it was.
    static bool OpenUploaded(const std::string& path, const SHost& host);
};
