#include "platform/OptionFile.h"

#include "platform/AppFolders.h"
#include "platform/FileWriter.h"
#include "platform/HostPath.h"

#include <QFile>

std::string COptionFile::Path(std::string* error)
{
    const std::string dir = CAppFolders::DataDir(error);
    if (dir.empty())
        return {};
    const std::string path = dir + "/option.dat";
    const QString host = QFile::decodeName(path.c_str());
    if (!QFile::exists(host)) {
        const CHostPath::SResult installed = CHostPath::Find(CAppFolders::ProgramDir(), "option.dat");
        if (installed.Ok()) {
            // A copy that fails leaves no file: the reads give the built-in
            // defaults and the first write creates the file.
            if (CFileWriter::Copy(installed.path, path))
                QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return path;
}
