#include "platform/Zip.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

bool CZip::SwapSize(const QString& destination)
{
    const QFileInfo source(Source());
    if (!source.isFile())
        return Fail(QStringLiteral("cannot read %1").arg(Source()));

    int code = 0;
    // ZIP_TRUNCATE replaces an older archive; libzip writes to a temporary
    // file and renames it into place only when the archive is complete.
    zip_t* archive = zip_open(QFile::encodeName(destination).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Fail(QStringLiteral("cannot create %1: %2").arg(destination, why));
    }
    zip_source_t* data = zip_source_file(archive, QFile::encodeName(Source()).constData(), 0, -1);
    if (!data || zip_file_add(archive, source.fileName().toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(archive));
        if (data)
            zip_source_free(data);
        zip_discard(archive);
        return Fail(QStringLiteral("cannot add %1: %2").arg(Source(), why));
    }
    if (zip_close(archive) < 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        return Fail(QStringLiteral("cannot write %1: %2").arg(destination, why));
    }
    return true;
}
