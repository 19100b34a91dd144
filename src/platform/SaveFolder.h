#pragma once

#include <QString>

#include <string>

// Where the save dialogs of a new file start (the first save of a project,
// the download file): the folder the user last saved such a file in, kept in
// the user's option file, else the home folder, never the folder the program
// happened to start in.
class CSaveFolder
{
public:
    // The remembered folder while it exists, else the home folder.
    static QString Start();
    // Remembers the folder of a file the user chose and saved.
    static void Remember(const std::string& savedFile);
};
