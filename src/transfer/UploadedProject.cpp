/*
 * Loads an uploaded project file into the caller's buffer and leaves the verdict on those bytes to
 * the application services.
 */
#include "transfer/UploadedProject.h"

#include <QFile>

#include "model/AppServices.h"

bool CUploadedProject::Check(const std::string& path, std::vector<uint8_t>& bytes, std::string* error)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "the uploaded project file " + path + " cannot be read";
        return false;
    }
    const QByteArray content = file.readAll();
    // Filled before the check, so a false result can still leave content here.
    bytes.assign(content.begin(), content.end());

    return AppServices().CheckProjectReads(bytes, error);
}
