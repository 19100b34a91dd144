#include "app/ProjectSaver.h"

#include "app/ProjectFileService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

QString Host(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

} // namespace

std::string CProjectSaver::NewTempFile(std::string* error)
{
    QTemporaryFile file(QDir::tempPath() + "/~exXXXXXX");
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error)
            *error = "cannot create a temporary file in " + QDir::tempPath().toStdString() + ": " +
                     file.errorString().toStdString();
        return {};
    }
    return QFile::encodeName(file.fileName()).toStdString();
}

std::string CProjectSaver::WriteToTemp(std::string* error)
{
    IProjectFileService* service = IProjectFileService::Installed();
    if (!service) {
        if (error)
            *error = "this program cannot write project files";
        return {};
    }
    const std::string temp = NewTempFile(error);
    if (temp.empty())
        return {};
    std::string reason;
    if (!service->WriteProjectFile(temp, &reason)) {
        QFile::remove(Host(temp));
        if (error)
            *error = reason.empty() ? "the project could not be written" : reason;
        return {};
    }
    return temp;
}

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
    if (info.exists())
        out.setPermissions(QFile(info.absoluteFilePath()).permissions());
    out.close();
    // rename() replaces the target in one step (same folder, same file system).
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return fail("cannot replace " + target);
    out.setAutoRemove(false);
    return true;
}

bool CProjectSaver::SaveTo(const std::string& path, std::string* error)
{
    const std::string temp = WriteToTemp(error);
    if (temp.empty())
        return false;
    const bool ok = ReplaceWith(temp, path, error);
    QFile::remove(Host(temp));
    return ok;
}

bool CProjectSaver::SameContents(const std::string& a, const std::string& b)
{
    QFile fa(Host(a));
    QFile fb(Host(b));
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 16);
        const QByteArray y = fb.read(x.size());
        if (x != y)
            return false;
    }
    return true;
}
