#include "platform/Zip.h"

#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>
#include <string>

namespace {

struct SourceFreer
{
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

QString ErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

} // namespace

bool CZip::SwapSize(const QString& destination)
{
    const QFileInfo source(Source());
    if (!source.isFile())
        return Fail(QStringLiteral("cannot read %1").arg(Source()));

    // The archive is made in memory and written as one file by the program's
    // writer: an older archive is replaced only by a complete new one.
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_t* archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const QString why = ErrorText(&error);
        zip_error_fini(&error);
        return Fail(QStringLiteral("cannot create %1: %2").arg(destination, why));
    }
    zip_error_fini(&error);
    // The buffer outlives the archive: its bytes are read after the close.
    zip_source_keep(buffer.get());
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

    zip_stat_t made;
    zip_stat_init(&made);
    std::string bytes;
    if (zip_source_stat(buffer.get(), &made) < 0 || !(made.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) < 0)
        return Fail(QStringLiteral("cannot write %1: %2")
                        .arg(destination, ErrorText(zip_source_error(buffer.get()))));
    bytes.resize(size_t(made.size));
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), made.size);
    zip_source_close(buffer.get());
    if (got < 0 || zip_uint64_t(got) != made.size)
        return Fail(QStringLiteral("cannot write %1: the archive could not be read back").arg(destination));

    std::string why;
    if (!CFileWriter::Save(QFile::encodeName(destination).toStdString(), bytes, &why))
        return Fail(QString::fromStdString(why));
    return true;
}
