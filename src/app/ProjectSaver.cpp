#include "app/ProjectSaver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

QString Host(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

} // namespace

bool CProjectSaver::ReplaceWith(const std::string& source, const std::string& target, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(Host(source));
    if (!in.open(QIODevice::ReadOnly))
        return fail("cannot read " + source + ": " + in.errorString().toStdString());
    const QFileInfo info(Host(target));
    // The new file is made complete beside the target before it replaces it.
    QTemporaryFile out(info.absolutePath() + "/." + info.fileName() + ".~newXXXXXX");
    if (!out.open())
        return fail("cannot write in the folder of " + target + ": " + out.errorString().toStdString());
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return fail("cannot read " + source + ": " + in.errorString().toStdString());
        if (out.write(block) != block.size())
            return fail("cannot write " + target + ": " + out.errorString().toStdString());
    }
    if (!out.flush())
        return fail("cannot write " + target + ": " + out.errorString().toStdString());
    out.close();
    // rename() replaces the target in one step (same folder, same file system).
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return fail("cannot replace " + target);
    out.setAutoRemove(false);
    return true;
}

bool CProjectSaver::FileHolds(const std::string& path, const std::vector<uint8_t>& bytes)
{
    QFile file(Host(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() != static_cast<qint64>(bytes.size()))
        return false;
    // Compared a block at a time into one small buffer: a large project is
    // never held twice, and a difference ends the read where it is found.
    constexpr qint64 kBlock = qint64(1) << 20;
    std::vector<char> block(size_t(std::min<qint64>(kBlock, std::max<qint64>(file.size(), 1))));
    size_t at = 0;
    while (at < bytes.size()) {
        const qint64 want = std::min<qint64>(qint64(block.size()), qint64(bytes.size() - at));
        const qint64 got = file.read(block.data(), want);
        if (got <= 0 || std::memcmp(block.data(), bytes.data() + at, size_t(got)) != 0)
            return false;
        at += size_t(got);
    }
    // Nothing may follow (the file grew after its size was taken).
    char extra;
    return file.read(&extra, 1) == 0;
}
