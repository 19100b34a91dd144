#include "platform/SaveFolder.h"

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
    const QString folder = QFileInfo(QFile::decodeName(savedFile.c_str())).absolutePath();
    CIniStore::WriteString(option, kSection, kKey, QFile::encodeName(folder).toStdString());
}
