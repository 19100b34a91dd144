/*
 * Runs the upload dialog to its end, then passes the resulting path to the host's openProject.
 */
#include "transfer/ui/UploadCommand.h"

#include "platform/AppFolders.h"
#include "platform/MessageService.h"
#include "transfer/ui/DlgUpLoad.h"

#include <QObject>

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
        // Copied, because ProjectPath() refers to a member that dies with the dialog at the end of
        // this block.
        path = dialog.ProjectPath();
    }
    // An accepted dialog may still have an empty path.
    return !path.empty() && host.openProject && host.openProject(path);
}
