// A remembered C-code check holds only while every file its compile read is
// as it was, the headers outside the code folder included; the
// installation's compiler driver and the compiler run for real.
#include "model/CodeCheckDepends.h"
#include "model/CodeToolChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

bool WriteHeader(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A copy of the installation's code folder (its own precompiled header
// left out, so that the compile makes one of its own from the headers as
// they are).
bool CopyCodeFolder(const QString& to)
{
    const QDir from(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/Code");
    bool ok = from.exists();
    for (const QFileInfo& info : from.entryInfoList(QDir::Files)) {
        if (info.fileName().startsWith(QStringLiteral("Stdafx.h.gch")))
            continue;
        ok = ok && QFile::copy(info.filePath(), to + "/" + info.fileName());
        ok = ok && QFile::setPermissions(to + "/" + info.fileName(), info.permissions());
    }
    return ok;
}

// A header of a folder the compiler searches besides the code folder's (as
// it searches the system's; here named to it through CPATH) changes after a
// check: the code is checked anew, and the answer is the new one's. The
// header is one the code includes itself, or one of the system's that the
// common header includes (and that the precompiled common header was made
// of, which is made anew too).
TEST(CodeCheckDepends, AChangedHeaderOutsideTheCodeFolderMeansANewCheck)
{
    struct SCase
    {
        const char* header;
        QByteArray defining;
        QByteArray notDefining;
        std::string code;
    };
    const SCase cases[] = {
        {"extra_values.h", "#define EXTRA_VALUE 1\n", "#define OTHER_VALUE 1 /* longer */\n",
         "#include <extra_values.h>\r\nPSW(1) = EXTRA_VALUE;"},
        {"stdint.h", "#include_next <stdint.h>\n#define EXTRA_VALUE 1\n",
         "#include_next <stdint.h>\n#define OTHER_VALUE 1 /* longer */\n", "PSW(1) = EXTRA_VALUE + 1;"},
    };
    const QByteArray before = qgetenv("CPATH");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.header);
        CCodeToolChain::ForgetChecks();
        QTemporaryDir code, work, system;
        ASSERT_TRUE(code.isValid() && work.isValid() && system.isValid());
        ASSERT_TRUE(CopyCodeFolder(code.path()));
        qputenv("CPATH", system.path().toLocal8Bit());
        CCodeToolChain chain(false);
        chain.SetCodeDirectory(code.path().toStdString());
        chain.SetWorkDirectory(work.path().toStdString());
        const QString header = system.path() + "/" + c.header;

        ASSERT_TRUE(WriteHeader(header, c.defining));
        const CCodeToolChain::SCompile first = chain.Check(c.code);
        EXPECT_TRUE(first.ok) << first.failure << first.errorList;
        const std::string identity = chain.Identity();

        ASSERT_TRUE(WriteHeader(header, c.notDefining));
        EXPECT_EQ(chain.Identity(), identity) << "the header is not one of the code folder's";
        const CCodeToolChain::SCompile second = chain.Check(c.code);
        EXPECT_FALSE(second.ok);
        EXPECT_TRUE(second.failure.empty()) << second.failure;
        EXPECT_NE(second.errorList.find("EXTRA_VALUE"), std::string::npos) << second.errorList;
        EXPECT_EQ(chain.Check(c.code).errorList, second.errorList);
    }
    if (before.isNull())
        qunsetenv("CPATH");
    else
        qputenv("CPATH", before);
    CCodeToolChain::ForgetChecks();
}

// The stamps of the files a check read hold while nothing changes, and not
// once one of them is written, replaced by another of the same bytes, made
// or removed; the work folder's own files are left out.
TEST(CodeCheckDepends, StampsTellEveryChange)
{
    QTemporaryDir dir, work;
    ASSERT_TRUE(dir.isValid() && work.isValid());
    const QString a = dir.path() + "/a.h", b = dir.path() + "/b.h", gone = dir.path() + "/gone.h";
    ASSERT_TRUE(WriteHeader(a, "a\n") && WriteHeader(b, "b\n") && WriteHeader(work.path() + "/f0.cpp", "x\n"));
    const std::string list = (a + "\n" + b + "\r\n" + gone + "\n" + work.path() + "/f0.cpp\n").toStdString();
    const std::string stamps = CCodeCheckDepends::Stamps(list, work.path().toStdString());
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), '\n'), 3) << stamps;
    EXPECT_TRUE(CCodeCheckDepends::Current(stamps));
    EXPECT_TRUE(CCodeCheckDepends::Current(""));
    ASSERT_TRUE(WriteHeader(work.path() + "/f0.cpp", "changed\n"));
    EXPECT_TRUE(CCodeCheckDepends::Current(stamps)) << "the work folder's files do not count";

    struct SChange
    {
        const char* what;
        std::function<bool()> make;
        std::function<bool()> undo;
    };
    const QString copy = dir.path() + "/copy";
    const SChange changes[] = {
        {"written", [&] { return WriteHeader(a, "a, longer\n"); }, [&] { return true; }},
        {"replaced by a copy of itself",
         [&] { return QFile::copy(b, copy) && QFile::remove(b) && QFile::rename(copy, b); }, [&] { return true; }},
        {"made", [&] { return WriteHeader(gone, "now\n"); }, [&] { return QFile::remove(gone); }},
    };
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.what);
        const std::string now = CCodeCheckDepends::Stamps(list, work.path().toStdString());
        ASSERT_TRUE(CCodeCheckDepends::Current(now));
        ASSERT_TRUE(change.make());
        EXPECT_FALSE(CCodeCheckDepends::Current(now));
        ASSERT_TRUE(change.undo());
    }
    const std::string last = CCodeCheckDepends::Stamps(list, work.path().toStdString());
    ASSERT_TRUE(QFile::remove(a));
    EXPECT_FALSE(CCodeCheckDepends::Current(last)) << "removed";
}

} // namespace
