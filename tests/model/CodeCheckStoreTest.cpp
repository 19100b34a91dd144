// The C-code checks a work folder keeps across runs: the file's bytes, and
// the installation's compiler driver run by programs started one after
// another.
#include "model/CodeCheckStore.h"
#include "model/CodeToolChain.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using SCheck = CCodeCheckStore::SCheck;

std::string ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// One check of folder "/w": key "k\0c", compiled, no error list or
// warnings, the compiler's output "ok"; written out by hand, the sum
// (FNV-1a over the 44 bytes before it) last.
const std::string kOneCheck("KVCHECKS"
                            "\x01\x00\x00\x00"
                            "\x02\x00\x00\x00/w"
                            "\x01\x00\x00\x00"
                            "\x03\x00\x00\x00k\x00"
                            "c"
                            "\x03"
                            "\x00\x00\x00\x00"
                            "\x00\x00\x00\x00"
                            "\x02\x00\x00\x00ok"
                            "\xcb\x36\x31\x1a\xbb\x6a\xac\xe1",
                            52);

// The same check with the one file it read, "/h", missing when it was
// stamped: the second version of the file, which lists them after the
// compiler's output.
const std::string kOneCheckWithFilesRead("KVCHECKS"
                                         "\x02\x00\x00\x00"
                                         "\x02\x00\x00\x00/w"
                                         "\x01\x00\x00\x00"
                                         "\x03\x00\x00\x00k\x00"
                                         "c"
                                         "\x03"
                                         "\x00\x00\x00\x00"
                                         "\x00\x00\x00\x00"
                                         "\x02\x00\x00\x00ok"
                                         "\x05\x00\x00\x00/h\t-\n"
                                         "\x76\x8b\x7b\xc3\x65\xd1\xd2\xe4",
                                         61);

TEST(CodeCheckStore, BytesOfAFileAndBackAgain)
{
    SCheck check;
    check.key = std::string("k\0c", 3);
    check.ok = true;
    check.hadOutput = true;
    check.output = "ok";
    EXPECT_EQ(CCodeCheckStore::Format("/w", {check}), kOneCheck);
    std::vector<SCheck> read;
    ASSERT_TRUE(CCodeCheckStore::Parse(kOneCheck, "/w", &read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].key, check.key);
    EXPECT_TRUE(read[0].ok);
    EXPECT_TRUE(read[0].hadOutput);
    EXPECT_EQ(read[0].output, "ok");

    check.depends = "/h\t-\n";
    EXPECT_EQ(CCodeCheckStore::Format("/w", {check}), kOneCheckWithFilesRead);
    ASSERT_TRUE(CCodeCheckStore::Parse(kOneCheckWithFilesRead, "/w", &read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].depends, check.depends);
    EXPECT_EQ(read[0].output, "ok");
    for (size_t cut : {size_t(52), kOneCheckWithFilesRead.size() - 1})
        EXPECT_FALSE(CCodeCheckStore::Parse(kOneCheckWithFilesRead.substr(0, cut), "/w", &read)) << cut;
    check.depends.clear();

    // A failed check with its error list and output, and an empty store.
    SCheck failed;
    failed.key = "chain\nPSW(1) = missing;";
    failed.errorList = "Line1: error: 'missing' was not declared in this scope\r\n";
    failed.warnings = "Line2: warning: w\r\n";
    failed.output = std::string("f0.cpp\n\x00\xff", 9);
    failed.depends = "/usr/include/stdio.h\t1 2.3 4.5 6:7\n";
    for (const std::vector<SCheck>& checks : {std::vector<SCheck>{}, std::vector<SCheck>{check, failed}}) {
        ASSERT_TRUE(CCodeCheckStore::Parse(CCodeCheckStore::Format("/data/Code", checks), "/data/Code", &read));
        ASSERT_EQ(read.size(), checks.size());
        for (size_t i = 0; i < checks.size(); ++i) {
            EXPECT_EQ(read[i].key, checks[i].key);
            EXPECT_EQ(read[i].ok, checks[i].ok);
            EXPECT_EQ(read[i].errorList, checks[i].errorList);
            EXPECT_EQ(read[i].warnings, checks[i].warnings);
            EXPECT_EQ(read[i].hadOutput, checks[i].hadOutput);
            EXPECT_EQ(read[i].output, checks[i].output);
            EXPECT_EQ(read[i].depends, checks[i].depends);
        }
    }
}

// A file that is not whole, was changed, or was written for another folder
// reads as no checks at all.
TEST(CodeCheckStore, ADamagedOrForeignFileIsNotTrusted)
{
    std::vector<SCheck> read;
    EXPECT_FALSE(CCodeCheckStore::Parse(kOneCheck, "/w2", &read)) << "another folder's";
    for (size_t cut : {size_t(0), size_t(8), size_t(30), kOneCheck.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        EXPECT_FALSE(CCodeCheckStore::Parse(kOneCheck.substr(0, cut), "/w", &read));
        EXPECT_TRUE(read.empty());
    }
    for (size_t at = 0; at < kOneCheck.size(); ++at) {
        std::string changed = kOneCheck;
        changed[at] = char(changed[at] ^ 0x10);
        EXPECT_FALSE(CCodeCheckStore::Parse(changed, "/w", &read)) << "byte " << at;
    }
    EXPECT_FALSE(CCodeCheckStore::Parse(kOneCheck + "x", "/w", &read));
}

// Only the newest checks are kept; a check added again becomes the newest.
TEST(CodeCheckStore, TheNewestChecksAreKept)
{
    std::vector<SCheck> checks;
    for (size_t i = 0; i < CCodeCheckStore::kMostChecks + 3; ++i) {
        SCheck check;
        check.key = "code " + std::to_string(i);
        CCodeCheckStore::Add(checks, check);
    }
    ASSERT_EQ(checks.size(), CCodeCheckStore::kMostChecks);
    EXPECT_EQ(checks.front().key, "code 3");
    SCheck again;
    again.key = "code 3";
    again.ok = true;
    CCodeCheckStore::Add(checks, again);
    ASSERT_EQ(checks.size(), CCodeCheckStore::kMostChecks);
    EXPECT_EQ(checks.front().key, "code 4");
    EXPECT_EQ(checks.back().key, "code 3");
    EXPECT_TRUE(checks.back().ok);
}

// Run as a program of its own by the test below: checks each code it is
// given (separated by a line "--") with the code folder and data folder it
// is given, and prints "answer <ok> <error list>" for each.
TEST(StoredCheckChild, ChecksTheCodesItIsGiven)
{
    const char* code = std::getenv("KORVINEL_STORED_CHECK_CODE");
    const char* data = std::getenv("KORVINEL_STORED_CHECK_DATA");
    const char* codes = std::getenv("KORVINEL_STORED_CHECK_CODES");
    if (!code || !data || !codes)
        GTEST_SKIP() << "started by CodeCheckStoreRun.ACheckIsKeptForLaterRunsUntilTheToolChainOrCodeChanges";
    CAppFolders::SetDataDir(data);
    CCodeToolChain chain(false);
    chain.SetCodeDirectory(code);
    for (const QString& text : QString::fromUtf8(codes).split("\n--\n")) {
        const CCodeToolChain::SCompile r = chain.Check(text.toStdString());
        std::string list = r.errorList;
        for (char& c : list)
            if (c == '\r' || c == '\n')
                c = '|';
        std::printf("answer %d %s\n", r.ok ? 1 : 0, list.c_str());
    }
}

// A check is kept in the work folder for the program's later runs: a new
// run that checks equal code on the same tool chain does not start the
// compiler, and its answer and the folder's reports are those the compiler
// gave. A changed file of the code folder, or a damaged file of checks,
// means checking anew. The installation's driver compiles, under a script
// that counts its runs.
TEST(CodeCheckStoreRun, ACheckIsKeptForLaterRunsUntilTheToolChainOrCodeChanges)
{
    QTemporaryDir codeDir, data;
    ASSERT_TRUE(codeDir.isValid() && data.isValid());
    const QString installed = QString::fromStdString(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/Code");
    for (const char* name : {"Stdafx.h", "Register.h"})
        ASSERT_TRUE(QFile::copy(installed + "/" + name, codeDir.filePath(name))) << name;
    ASSERT_TRUE(QFile::copy(installed + "/cl", codeDir.filePath("cl.real")));
    ASSERT_TRUE(WriteText(codeDir.filePath("cl"), "#!/bin/sh\necho run >> runs.txt\nexec \"$(dirname \"$0\")/cl.real\" "
                                                  "--headers=\"" + installed.toUtf8() + "\" \"$@\"\n"));
    ASSERT_TRUE(QFile::setPermissions(codeDir.filePath("cl"), QFile::permissions(codeDir.filePath("cl.real"))));
    const QString work = data.filePath("Code");
    auto runs = [&] {
        const std::string text = ReadText(work + "/runs.txt");
        return text == "<missing>" ? 0 : int(std::count(text.begin(), text.end(), '\n'));
    };
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    auto check = [&](const QStringList& codes) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KORVINEL_STORED_CHECK_CODE", codeDir.path());
        environment.insert("KORVINEL_STORED_CHECK_DATA", data.path());
        environment.insert("KORVINEL_STORED_CHECK_CODES", codes.join("\n--\n"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(self, {"--gtest_filter=StoredCheckChild.*"});
        EXPECT_TRUE(child.waitForFinished(300000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return QString::fromUtf8(child.readAllStandardOutput()).split('\n').filter(QRegularExpression("^answer "));
    };
    const QString good = "PSW(1) = PSW(2) + 1;";
    const QString broken = "PSW(1) = 2;\r\nPSW(3) = missing;";

    const QStringList first = check({good, broken});
    ASSERT_EQ(first.size(), 2) << first.join('\n').toStdString();
    EXPECT_EQ(first[0], "answer 1 ");
    EXPECT_TRUE(first[1].startsWith("answer 0 Line2: error: ")) << first[1].toStdString();
    EXPECT_TRUE(first[1].contains("'missing'")) << first[1].toStdString();
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(QFileInfo(work + "/" + CCodeCheckStore::kFileName).isFile());
    const std::string output = ReadText(work + "/CompileResult1.txt");
    const std::string errors = ReadText(work + "/CompileError.txt");
    ASSERT_NE(output, "<missing>");

    // A new run: the compiler does not start, and the reports are written
    // as it wrote them.
    ASSERT_TRUE(QFile::remove(work + "/CompileResult1.txt") && QFile::remove(work + "/CompileError.txt"));
    EXPECT_EQ(check({good, broken}), first);
    EXPECT_EQ(runs(), 2) << "checked by an earlier run";
    EXPECT_EQ(ReadText(work + "/CompileResult1.txt"), output);
    EXPECT_EQ(ReadText(work + "/CompileError.txt"), errors);

    // Other code is checked.
    EXPECT_EQ(check({"PSW(4) = 5;"}), QStringList{"answer 1 "});
    EXPECT_EQ(runs(), 3);

    // A file of the code folder changes: the tool chain is another one.
    {
        QFile header(codeDir.filePath("Register.h"));
        ASSERT_TRUE(header.open(QIODevice::Append));
        header.write("// changed\n");
    }
    EXPECT_EQ(check({good}), QStringList{first[0]});
    EXPECT_EQ(runs(), 4);
    EXPECT_EQ(check({good}), QStringList{first[0]});
    EXPECT_EQ(runs(), 4);

    // A damaged file of checks is not trusted.
    const QString stored = work + "/" + CCodeCheckStore::kFileName;
    QByteArray bytes;
    {
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
    ASSERT_TRUE(WriteText(stored, bytes));
    EXPECT_EQ(check({good}), QStringList{first[0]});
    EXPECT_EQ(runs(), 5);
}

} // namespace
