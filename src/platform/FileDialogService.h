#pragma once

#include <functional>

#include <QString>

// The seam through which core code asks the user for a file to open (the
// common open-file dialog). The user interface installs a chooser at
// start-up; tests install their own. With none installed the question is
// answered as if the user had cancelled.
struct SOpenFileRequest
{
    QString caption;
    QString filter; // Qt's filter form: "picture file (*.bmp *.jpg)"
    QString directory;
};

class CFileDialogService
{
public:
    using SRequest = SOpenFileRequest;
    // The chosen file's path; empty when the user cancelled.
    using Chooser = std::function<QString(const SRequest&)>;

    // Makes `chooser` the one in use (empty for none) and returns the one it
    // replaces.
    static Chooser Install(Chooser chooser);
    static bool IsInstalled();
    // The file the user picked to open; empty when cancelled or nothing is installed.
    static QString GetOpenFileName(const SRequest& request);
};
