#include "platform/OptionFile.h"

#include "platform/AppFolders.h"
#include "platform/FileWriter.h"
#include "platform/HostPath.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <span>
#include <vector>

#include <sys/stat.h>

std::string COptionFile::Path(std::string* error)
{
    const std::string dir = CAppFolders::DataDir(error);
    if (dir.empty())
        return {};
    const std::string path = dir + "/option.dat";
    const QString host = QFile::decodeName(path.c_str());
    // Only where nothing is: a link to nothing, a pipe or a folder in the
    // file's place stays, and is named when it is read (CIniFile::Load).
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // The installation's copy is read as the program's own files are: a
        // pipe or a folder in its place is named and skipped.
        constexpr size_t kLargestFile = size_t(64) << 20;
        const CHostPath::SResult installed = CHostPath::Find(CAppFolders::ProgramDir(), "option.dat");
        std::vector<uint8_t> defaults;
        if (installed.Ok() && CRegularFile::ReadOwn(installed.path, kLargestFile, defaults)) {
            // A copy that fails leaves no file: the reads give the built-in
            // defaults and the first write creates the file.
            if (CFileWriter::Save(path, std::span<const uint8_t>(defaults)))
                QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return path;
}
