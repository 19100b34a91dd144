#include "platform/ui/FileDialogs.h"

#include "platform/SettingsFile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

// The program's own settings file ("~/.config/MORVATH/Korvinel.conf").
CSettingsFile ProgramSettings()
{
    return CSettingsFile(QStringLiteral("MORVATH"), QStringLiteral("Korvinel"));
}

// A folder that can never be made (a path below a device file): Qt's
// settings class finds it cannot write there and writes nothing at all.
constexpr char kNowhere[] = "/dev/null/korvinel";

} // namespace

std::unique_ptr<QFileDialog> CFileDialogs::Make(QWidget* parent, const QString& caption, const QString& dir,
                                                const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    // The system's dialog would keep its state where it likes.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    Restore(*dialog);
    return dialog;
}

void CFileDialogs::Restore(QFileDialog& dialog)
{
    const QVariant state = ProgramSettings().Value(QString::fromLatin1(kStateKey));
    if (state.isValid())
        dialog.restoreState(state.toByteArray());
}

void CFileDialogs::Finish(std::unique_ptr<QFileDialog> dialog)
{
    if (!dialog)
        return;
    // Kept only when it changed; a write that fails leaves the file as it
    // was (the dialog's state is worth no message).
    CSettingsFile settings = ProgramSettings();
    settings.SetValue(QString::fromLatin1(kStateKey), dialog->saveState());
    settings.Write();
    // Qt's dialog writes its settings as it is destroyed, through a settings
    // object it makes then: for that moment the user's settings have a
    // folder that cannot exist.
    const QString folder = QFileInfo(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName()).path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kNowhere));
    dialog.reset();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

QString CFileDialogs::RunAndFinish(std::unique_ptr<QFileDialog> dialog)
{
    QString chosen;
    if (dialog->exec() == QDialog::Accepted)
        chosen = dialog->selectedFiles().value(0);
    Finish(std::move(dialog));
    return chosen;
}

QString CFileDialogs::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    std::unique_ptr<QFileDialog> dialog = Make(parent, caption, dir, filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return RunAndFinish(std::move(dialog));
}

QString CFileDialogs::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    std::unique_ptr<QFileDialog> dialog = Make(parent, caption, dir, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return RunAndFinish(std::move(dialog));
}

QString CFileDialogs::GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    std::unique_ptr<QFileDialog> dialog = Make(parent, caption, dir);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return RunAndFinish(std::move(dialog));
}
