#include "transfer/ui/UploadCommand.h"

#include "model/AppServices.h"
#include "model/ProjectSettings.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "transfer/ui/DlgUpLoad.h"
#include "transfer/UploadedProject.h"

#include <QObject>

#include <vector>

std::string CUploadCommand::UploadDir()
{
    const std::string data = CAppFolders::DataDir();
    return data.empty() ? std::string() : data + "/UpLoad";
}

bool CUploadCommand::Run(QWidget* parent, const SHost& host)
{
    const std::string dir = UploadDir();
    if (dir.empty()) {
        CMessageService::MessageBox(QObject::tr("The upload folder cannot be created."), MB_OK | MB_ICONSTOP);
        return false;
    }
    std::string path;
    {
        CDlgUpLoad dialog(dir, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        path = dialog.ProjectPath();
    }
    return !path.empty() && OpenUploaded(path, host);
}

bool CUploadCommand::OpenUploaded(const std::string& path, const SHost& host)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!CUploadedProject::Check(path, bytes, &reason)) {
        CMessageService::MessageBox(
            QObject::tr("The uploaded project cannot be opened: %1").arg(QString::fromStdString(reason)),
            MB_OK | MB_ICONSTOP);
        return false;
    }
    if (host.isProjectOpen && host.isProjectOpen() && host.closeProject && !host.closeProject())
        return false;
    if (!AppServices().ReadProject(bytes, &reason)) {
        CMessageService::MessageBox(
            QObject::tr("The uploaded project cannot be opened: %1").arg(QString::fromStdString(reason)),
            MB_OK | MB_ICONSTOP);
        return false;
    }
    AppServices().PanelChanged();
    // It came from a panel, not from a file: Save asks where it goes.
    AppServices().ForgetProjectPath();
    QString title = CCodePage::ToQString(ProjectSettings().g_ProjectName);
    if (title.isEmpty())
        title = QStringLiteral("Vexa");
    if (host.projectLoaded)
        host.projectLoaded(title);
    return true;
}
