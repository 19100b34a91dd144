#pragma once

#include <string>

// Files the program reads on its own (its settings, the installation's
// files, its caches) that were there but could not be read: a pipe, a
// folder or a device in a file's place, a link to nothing, a file it may
// not read (CRegularFile::ReadOwn). Each is skipped, the program going on as
// without it, and noted here once per run; the user is told of the notes in
// one message (Report), at start-up once the main window is up and later as
// they come.
class CSkippedFiles
{
public:
    // Notes that the file at `path` was skipped; `reason` names it and says
    // why. Any thread; a path noted before is not noted again.
    static void Note(const std::string& path, const std::string& reason);
    // Shows the notes made since the last report in one message through the
    // message service; false when there were none. The user-interface
    // thread.
    static bool Report();
    // Called on the noting thread after each new note, to have Report run
    // on the user-interface thread; null (the start) for nothing.
    static void SetNoticed(void (*noticed)());
    // Forgets every note and the function above (tests).
    static void Clear();
};
