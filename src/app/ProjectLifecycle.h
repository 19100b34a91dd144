#pragma once

#include <QString>

#include <functional>
#include <string>

struct SNewProjectChoices;

// The open project's lifecycle: New, Open, Save, Save As, Close and the
// autosave, without a widget. The main frame calls it from its commands and
// timers and gives it the hooks below; questions and failures go through the
// message service. The open project is the program-wide one (SetOpenProject):
// a new or opened project is made whole first and becomes the open one only
// then, so a file that cannot be read leaves the open project as it was.
class CProjectLifecycle
{
public:
    // What the frame does around the project; unset hooks do nothing (an
    // unset save dialog is Cancel).
    struct SHooks
    {
        // The save dialog: the chosen file, empty for Cancel.
        std::function<QString(const QString& proposedName)> askSavePath;
        // The project's windows go (timers, tree, screen windows) before its
        // screens are deleted.
        std::function<void()> closing;
        // The project is closed; the frame shows no project.
        std::function<void()> closed;
        // A project was created or opened; `title` is for the caption.
        std::function<void(const QString& title)> opened;
        // The project now has this file (saved, saved as, opened); `isNew`
        // when the user chose it, for the recent-file list.
        std::function<void(const std::string& path, bool isNew)> fileChanged;
        // An autosave that failed, for the status bar.
        std::function<void(const QString& reason)> autosaveFailed;
        // The project's file holds the project now: a save went through, or
        // the autosave wrote it or found it unchanged.
        std::function<void()> saved;
    };

    enum class EOpenResult { Opened, Declined, Failed };

    SHooks hooks;

    bool IsOpen() const { return m_open; }

    // Closes the open project (with its question) and makes the project the
    // wizard described; false when the open project stayed open or the new
    // one could not be made.
    bool New(const SNewProjectChoices& choices);
    // Open as the user chose it: the version question and the copy of an
    // older file, then OpenFile.
    EOpenResult OpenChosen(const std::string& path);
    // Reads the file whole first; only then is the open project closed (with
    // its question) and the read one made the open one. A file that cannot
    // be opened, is no project file or cannot be read is reported and the
    // open project stays open, unchanged.
    bool OpenFile(const std::string& path);
    // Opens the project file an upload brought from a panel as OpenFile does
    // (read whole first; the open project is closed with its question only
    // then), but the file lies in the program's own upload folder, which the
    // next upload overwrites: the project gets no file of its own, so Save
    // asks where it goes, Close and Exit ask to save it, and the recent-file
    // list does not take it. The title is the project's name.
    bool OpenUploaded(const std::string& path);
    bool Save();
    bool SaveAs();
    // Writes the project over its file when it changed; a project without a
    // file is not written.
    void Autosave();
    // Asks to save a changed project, then empties it. False (and
    // g_CloseCancelled set) when the user cancelled or a save that was asked
    // for failed; the project then stays as it was.
    bool Close();

    // The open panel's template project ("<language><panel>\Project.vxp"
    // below the program folder); empty when the installation has none.
    static std::string TemplateFile();

private:
    bool AskSavePath(std::string& path);
    // Writes the open project to `path`, which becomes its file; `chosen`
    // when the user chose it.
    bool SaveTo(const std::string& path, bool chosen);
    // The project could not be written to `path`: the message.
    static void ShowSaveFailure(const std::string& path, const std::string& reason);
public:
    // The file `path` cannot be opened or is no project file: the message.
    static void ShowCannotOpen(const std::string& path, const std::string& reason);
    // The messages, as they are shown (the texts of the two above); a save
    // that failed where no file was says that nothing was written.
    static QString CannotOpenText(const std::string& path, const std::string& reason);
    static QString SaveFailureText(const std::string& path, const std::string& reason, bool fileExists);
private:
    void TearDown();
    void Opened(const QString& title);
    // OpenFile's work: the read project becomes the open one, with the
    // file as its own (`ownFile`) or without a file.
    bool OpenRead(const std::string& path, bool ownFile);

    bool m_open = false;
};
