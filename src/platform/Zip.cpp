#include "platform/Zip.h"

#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>
#include <optional>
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

// The archive of one file made in memory: `makeData` gives the file's
// bytes as a source of the archive, `attributes` (when set) its external
// attributes as a Unix file's mode. `what` names the archive in a reason.
template <typename T, typename MakeData>
bool ArchiveInMemory(const QString& what, const char* name, MakeData makeData, std::optional<uint32_t> mode,
                     T& bytes, QString& why)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_t* archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        why = QStringLiteral("cannot create %1: %2").arg(what, ErrorText(&error));
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    // The buffer outlives the archive: its bytes are read after the close.
    zip_source_keep(buffer.get());
    zip_source_t* data = makeData(archive);
    const zip_int64_t index = data ? zip_file_add(archive, name, data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || (mode && zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                               *mode << 16) < 0)) {
        why = QStringLiteral("cannot add %1: %2").arg(QString::fromUtf8(name), QString::fromLocal8Bit(zip_strerror(archive)));
        if (data && index < 0)
            zip_source_free(data);
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) < 0) {
        why = QStringLiteral("cannot write %1: %2").arg(what, QString::fromLocal8Bit(zip_strerror(archive)));
        zip_discard(archive);
        return false;
    }

    zip_stat_t made;
    zip_stat_init(&made);
    if (zip_source_stat(buffer.get(), &made) < 0 || !(made.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) < 0) {
        why = QStringLiteral("cannot write %1: %2").arg(what, ErrorText(zip_source_error(buffer.get())));
        return false;
    }
    bytes.resize(size_t(made.size));
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), made.size);
    zip_source_close(buffer.get());
    if (got < 0 || zip_uint64_t(got) != made.size) {
        why = QStringLiteral("cannot write %1: the archive could not be read back").arg(what);
        return false;
    }
    return true;
}

} // namespace

bool CZip::SwapSize(const QString& destination)
{
    const QFileInfo source(Source());
    if (!source.isFile())
        return Fail(QStringLiteral("cannot read %1").arg(Source()));

    // The archive is made in memory and written as one file by the program's
    // writer: an older archive is replaced only by a complete new one.
    std::string bytes;
    QString failure;
    const QByteArray name = source.fileName().toUtf8();
    const QByteArray path = QFile::encodeName(Source());
    if (!ArchiveInMemory(
            destination, name.constData(),
            [&](zip_t* archive) { return zip_source_file(archive, path.constData(), 0, -1); }, std::nullopt, bytes,
            failure))
        return Fail(failure);

    std::string why;
    if (!CFileWriter::Save(QFile::encodeName(destination).toStdString(), bytes, &why))
        return Fail(QString::fromStdString(why));
    return true;
}

bool CZip::PackBytes(const std::string& name, std::span<const uint8_t> bytes, std::vector<uint8_t>& archive,
                     QString* error)
{
    QString failure;
    const bool made = ArchiveInMemory(
        QStringLiteral("the archive of %1").arg(QString::fromStdString(name)), name.c_str(),
        [&](zip_t* zip) { return zip_source_buffer(zip, bytes.data(), bytes.size(), 0); }, 0100644u, archive,
        failure);
    if (!made && error)
        *error = failure;
    return made;
}
