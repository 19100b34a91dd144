#pragma once

// The files of tests/fixtures: read whole, or copied into a folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>

// The bytes of the fixture file `relative` ('/' separated, below
// tests/fixtures); empty, with a test failure, when it cannot be read.
inline std::string FixtureText(const std::string& relative)
{
    QFile file((QString(KORVINEL_FIXTURES) + "/") + QString::fromStdString(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Copies every file below the fixture folder `relative` into `target`,
// keeping the folders; false, with a test failure, when a copy fails.
inline bool CopyFixtureFolder(const std::string& relative, const QString& target)
{
    const QString source = (QString(KORVINEL_FIXTURES) + "/") + QString::fromStdString(relative);
    EXPECT_TRUE(QFileInfo(source).isDir()) << source.toStdString();
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        if (QFileInfo(from).fileName() == "README.md")
            continue;
        const QString to = QDir(target).filePath(QDir(source).relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            ADD_FAILURE() << "cannot copy " << from.toStdString() << " to " << to.toStdString();
            return false;
        }
    }
    return true;
}
