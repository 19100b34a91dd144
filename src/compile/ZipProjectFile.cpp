#include "compile/ZipProjectFile.h"

#include "platform/Unzip.h"
#include "platform/Zip.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace {

// Replaces the extension of the file name (from its last dot); a name
// without one gets the extension appended. Dots in folder names are not
// extensions.
QString WithExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > slash ? path.left(dot) : path) + extension;
}

bool Report(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool ZipProjectFile(const QString& source, QString* destination, bool toZip, QString* error)
{
    if (!toZip && !source.endsWith(QStringLiteral("zip"), Qt::CaseInsensitive))
        return Report(error, QStringLiteral("%1 is not a zip archive").arg(source));
    const QString target = WithExtension(source, toZip ? QStringLiteral(".zip") : QStringLiteral(".vxp"));
    if (destination)
        *destination = target;
    // A project file named *.zip would otherwise be deleted as its own target.
    if (target.compare(source, Qt::CaseInsensitive) == 0)
        return Report(error, QStringLiteral("%1 would replace itself").arg(source));
    // An older target is replaced only by a whole new file.

    std::unique_ptr<CMamaZip> worker;
    if (toZip)
        worker = std::make_unique<CZip>(source);
    else
        worker = std::make_unique<CUnzip>(source, kMaxProjectFileSize);
    if (!worker->SwapSize(target))
        return Report(error, worker->Error());
    return true;
}
