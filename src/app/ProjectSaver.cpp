#include "app/ProjectSaver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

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
    const QByteArray content = file.readAll();
    return content.size() == static_cast<qsizetype>(bytes.size()) &&
           std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(content.constData()));
}
