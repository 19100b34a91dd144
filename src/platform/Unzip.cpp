#include "platform/Unzip.h"

#include "platform/FileWriter.h"

#include <QFile>

#include <zip.h>

#include <cstring>
#include <memory>

namespace {

struct ArchiveCloser
{
    void operator()(zip_t* a) const { zip_discard(a); }
};
struct EntryCloser
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

bool CUnzip::SwapSize(const QString& destination)
{
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(Source()).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Fail(QStringLiteral("cannot open %1: %2").arg(Source(), why));
    }

    // The archive holds one file; folders that other tools add are skipped.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t index = 0;
    for (; index < count; ++index) {
        const char* name = zip_get_name(archive.get(), zip_uint64_t(index), 0);
        if (name && *name && name[std::strlen(name) - 1] != '/')
            break;
    }
    if (index >= count)
        return Fail(QStringLiteral("%1 holds no file").arg(Source()));

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry)
        return Fail(QStringLiteral("cannot read %1: %2").arg(Source(), QString::fromLocal8Bit(zip_strerror(archive.get()))));

    CFileWriter out(QFile::encodeName(destination).toStdString());
    std::string why;
    if (!out.Open(&why))
        return Fail(QString::fromStdString(why));
    // Read in blocks: the size the archive declares never drives an
    // allocation, and libzip checks the CRC when the entry is read to its end.
    // The destination is replaced only when the whole file has unpacked.
    char block[64 * 1024];
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), block, sizeof block);
        if (n < 0)
            return Fail(QStringLiteral("%1 is damaged: %2")
                            .arg(Source(), QString::fromLocal8Bit(zip_file_strerror(entry.get()))));
        if (n == 0)
            break;
        // Counted as it unpacks: a few hundred bytes can claim gigabytes.
        written += n;
        if (m_maxSize >= 0 && written > m_maxSize)
            return Fail(QStringLiteral("%1 unpacks to more than %2 bytes").arg(Source()).arg(m_maxSize));
        if (!out.Write(block, size_t(n)))
            return Fail(QString::fromStdString(out.Error()));
    }
    if (!out.Commit(&why))
        return Fail(QString::fromStdString(why));
    return true;
}
