#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The program's file dialogs. Qt's file dialog keeps its state (the side
// bar, the folders visited, the list's columns and view) in "QtProject.conf"
// of the user's configuration folder and writes that file through Qt's
// settings class whenever a dialog is destroyed; on a nearly full disk that
// write can leave the file empty. The dialogs made here take their state
// from the program's own settings file and keep it there (written whole or
// not at all), and are destroyed where Qt's settings class can write
// nothing: Qt never writes the user's file.
class CFileDialogs
{
public:
    // As QFileDialog's functions of the same names: the chosen file or
    // folder, empty for Cancel. `dir` may end with a file name, which is
    // proposed.
    static QString GetOpenFileName(QWidget* parent, const QString& caption = QString(), const QString& dir = QString(),
                                   const QString& filter = QString());
    static QString GetSaveFileName(QWidget* parent, const QString& caption = QString(), const QString& dir = QString(),
                                   const QString& filter = QString());
    static QString GetExistingDirectory(QWidget* parent, const QString& caption = QString(),
                                        const QString& dir = QString());

    // For a dialog the caller sets up: a Qt file dialog (never the
    // system's) with the kept state.
    static std::unique_ptr<QFileDialog> Make(QWidget* parent, const QString& caption = QString(),
                                             const QString& dir = QString(), const QString& filter = QString());
    // Gives a dialog made elsewhere the kept state.
    static void Restore(QFileDialog& dialog);
    // Keeps the dialog's state and destroys it without Qt writing its
    // settings file. Every file dialog of the program ends here.
    static void Finish(std::unique_ptr<QFileDialog> dialog);
    // Runs the dialog and gives its first selected file (empty for Cancel),
    // then Finish.
    static QString RunAndFinish(std::unique_ptr<QFileDialog> dialog);

    // The key of the state in the program's settings file.
    static constexpr const char* kStateKey = "FileDialog/State";
};
