#include "platform/SaveFolder.h"

#include "platform/FileName.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kSection = "software";
constexpr const char* kKey = "LastSaveFolder";

} // namespace

QString CSaveFolder::Start()
{
    const std::string option = COptionFile::Path();
    if (!option.empty()) {
        const QString folder =
            QFile::decodeName(CIniStore::ReadString(option, kSection, kKey, "").c_str());
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void CSaveFolder::Remember(const std::string& savedFile)
{
    const std::string option = COptionFile::Path();
    if (option.empty() || savedFile.empty())
        return;
    // The folder's bytes as they are (a name need not be UTF-8).
    const std::string file = CFileName::Absolute(savedFile);
    const size_t slash = file.find_last_of('/');
    CIniStore::WriteString(option, kSection, kKey, slash == 0 ? std::string("/") : file.substr(0, slash));
}
