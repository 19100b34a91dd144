// The C-code actions' tool chains of the installation (Code and CeCode: the
// compiler and linker drivers over g++ and arm-none-eabi-g++), run for real.
#include "model/CodeToolChain.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

std::string ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

std::string Install(const char* folder)
{
    return std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/" + folder;
}

class CodeToolChain : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        m_chain.SetCodeDirectory(Install(GetParam() ? "CeCode" : "Code"));
        m_chain.SetWorkDirectory(m_work.path().toStdString());
    }
    QString Work(const QString& name) const { return m_work.path() + "/" + name; }
    // The installation's driver run in the work folder: what it printed, and its exit code in `code`.
    std::string RunDriver(const QStringList& args, int* code) const
    {
        QProcess process;
        process.setWorkingDirectory(m_work.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromStdString(m_chain.CodeDirectory()) + (GetParam() ? "/clarm" : "/cl"), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        *code = process.exitCode();
        return process.readAll().toStdString();
    }

    QTemporaryDir m_work;
    CCodeToolChain m_chain{GetParam()};
};

// Code that reaches every register form compiles to f<N>.obj in Release; the
// temporary files go, the compiler's report stays as CompileResult1.txt.
TEST_P(CodeToolChain, CodeCompilesToItsObject)
{
    const std::string code = "PSW(3) = PSW(1) + 2;\r\ndPSW(4) = 70000;\r\nPSB(5) = bPSW(1, 0);\r\n"
                             "wPSB(32) = 7;\r\nunsigned u = 2;\r\nPFW(u) = dPSB(64) + 1;\r\nbPFW(2, 3) = 1;";
    const CCodeToolChain::SCompile result = m_chain.Compile(3, code);
    EXPECT_TRUE(result.ok) << result.failure << result.errorList << ReadText(Work("CompileResult1.txt"));
    EXPECT_TRUE(QFileInfo(Work("Release/f3.obj")).isFile());
    for (const char* gone : {"f3.cpp", "CL_Temp_f3.txt", "f3.bat", "CompileResult.txt"})
        EXPECT_FALSE(QFileInfo::exists(Work(gone))) << gone;
    EXPECT_TRUE(QFileInfo::exists(Work("CompileResult1.txt")));
    // The installation's precompiled header, made with it, is the one used:
    // the work folder makes none of its own.
    const QString installed = QString::fromStdString(m_chain.CodeDirectory()) + "/Stdafx.h.gch";
    EXPECT_TRUE(QFileInfo(installed).isFile());
    EXPECT_TRUE(QFileInfo(installed + ".id").isFile());
    EXPECT_FALSE(QFileInfo::exists(Work("Stdafx.h.gch")));

    // A check before any download (number 0) leaves no object behind.
    EXPECT_TRUE(m_chain.Compile(0, code).ok);
    EXPECT_FALSE(QFileInfo::exists(Work("Release/f0.obj")));
}

// An error is listed with its line in the user's code and the compiler's
// message; no object stays, not even one of an earlier compile.
TEST_P(CodeToolChain, ErrorsAreListedByTheLineOfTheCode)
{
    ASSERT_TRUE(m_chain.Compile(7, "PSW(1) = 1;").ok);
    const CCodeToolChain::SCompile result = m_chain.Compile(7, "PSW(1) = 1;\r\nPSW(2) = missing;");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
    EXPECT_FALSE(QFileInfo::exists(Work("Release/f7.obj")));
    EXPECT_EQ(result.errorList.rfind("Line2: error: ", 0), 0u) << result.errorList;
    EXPECT_NE(result.errorList.find("'missing'"), std::string::npos) << result.errorList;
    EXPECT_EQ(ReadText(Work("CompileError.txt")), result.errorList);

    // An error inside a register macro's expansion is the user's line's.
    const CCodeToolChain::SCompile expanded = m_chain.Compile(8, "PSW(1) = 1;\r\nPSW(\"x\") = 2;");
    EXPECT_FALSE(expanded.ok);
    EXPECT_EQ(expanded.errorList.rfind("Line2: error: ", 0), 0u) << expanded.errorList;
    EXPECT_EQ(expanded.errorList.find("Line-"), std::string::npos) << expanded.errorList;
}

// The compiler's warnings on code that compiles reach the user on their
// lines, and so does a trap the compiler put where the code always stops
// (a division by a variable that is zero).
TEST_P(CodeToolChain, WarningsAndTrapsAreListedByTheLineOfTheCode)
{
    const CCodeToolChain::SCompile result =
        m_chain.Compile(9, "int unused = 1;\r\nWORD zero = 0;\r\nPSW(1) = 3;\r\nPSW(2) = PSW(3) / zero;");
    EXPECT_TRUE(result.ok) << result.failure << result.errorList;
    EXPECT_TRUE(result.errorList.empty());
    EXPECT_NE(result.warnings.find("Line1: warning: unused variable 'unused'"), std::string::npos) << result.warnings;
    EXPECT_NE(result.warnings.find("Line4: warning: this always stops the C-code action where it runs"),
              std::string::npos)
        << result.warnings;
    EXPECT_TRUE(QFileInfo(Work("Release/f9.obj")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Work("Release/f9.obj.lines")));

    const CCodeToolChain::SCompile clean = m_chain.Compile(10, "PSW(1) = PSW(2) + 1;");
    EXPECT_TRUE(clean.ok);
    EXPECT_EQ(clean.warnings, "");
}

// Two places that always stop end alike, and the compiler makes one trap of
// them, which carries one site's line or another (the closing brace, line 7
// of this 6-line code): each place is named by its own line.
TEST_P(CodeToolChain, TrapsTheCompilerMergesAreNamedByTheirOwnLines)
{
    const CCodeToolChain::SCompile result = m_chain.Compile(
        11, "WORD zero = 0;\r\nif (PSW(0) == 1)\r\n    PSW(1) = PSW(2) / zero;\r\nif (PSW(0) == 2)\r\n"
            "    PSW(3) = PSW(4) / zero;\r\nPSW(5) = 1;");
    ASSERT_TRUE(result.ok) << result.failure << result.errorList;
    const std::string trap = ": warning: this always stops the C-code action where it runs";
    EXPECT_NE(result.warnings.find("Line3" + trap), std::string::npos) << result.warnings;
    EXPECT_NE(result.warnings.find("Line5" + trap), std::string::npos) << result.warnings;
    for (const char* other : {"Line2", "Line4", "Line6", "Line7"})
        EXPECT_EQ(result.warnings.find(other + trap), std::string::npos) << other << " in " << result.warnings;
    EXPECT_LT(result.warnings.find("Line3" + trap), result.warnings.find("Line5" + trap)) << "in the code's order";
}

// The common header is precompiled into the work folder by the first
// compile and used by the next ones; a changed header makes it again, and
// one the compiler cannot use is passed over: the code still compiles and
// its errors keep their lines.
TEST_P(CodeToolChain, TheCommonHeaderIsPrecompiledOnceAndMadeAgainWhenItChanges)
{
    // A copy of the code folders whose header the test can change (the
    // Windows CE header includes the PC one).
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    for (const char* folder : {"Code", "CeCode"}) {
        const QDir installed(QString::fromStdString(Install(folder)));
        ASSERT_TRUE(QDir(copy.path()).mkdir(folder));
        for (const QString& name : installed.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(installed.filePath(name), copy.path() + "/" + folder + "/" + name))
                << name.toStdString();
    }
    const QDir code(copy.path() + (GetParam() ? "/CeCode" : "/Code"));
    m_chain.SetCodeDirectory(code.path().toStdString());

    const QString pch = Work("Stdafx.h.gch"), stamp = Work("Stdafx.h.gch.id");
    ASSERT_TRUE(m_chain.Compile(1, "PSW(1) = 2;").ok) << ReadText(Work("CompileResult1.txt"));
    ASSERT_TRUE(QFileInfo(pch).isFile());
    const std::string made = ReadText(stamp);
    EXPECT_NE(made.find("#define KORVINEL_CODE_STDAFX_H"), std::string::npos) << "the header's text is in its stamp";
    const QDateTime madeAt = QFileInfo(pch).lastModified();
    QThread::msleep(20);
    ASSERT_TRUE(m_chain.Compile(2, "PSW(2) = 3;").ok);
    EXPECT_EQ(QFileInfo(pch).lastModified(), madeAt) << "made once";

    // The header, or the one the Windows CE header includes, changes: made
    // again.
    {
        QFile header(copy.path() + "/Code/Stdafx.h");
        ASSERT_TRUE(header.open(QIODevice::Append));
        header.write("// changed\n");
    }
    ASSERT_TRUE(m_chain.Compile(3, "PSW(3) = 4;").ok);
    EXPECT_NE(ReadText(stamp), made);
    EXPECT_NE(ReadText(stamp).find("// changed"), std::string::npos);

    // Spoiled under a right stamp: the compiler reads the header instead.
    {
        QFile spoiled(pch);
        ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoiled.write(QByteArray("gpch.014") + QByteArray(4096, '\x5a'));
    }
    EXPECT_TRUE(m_chain.Compile(4, "PSW(4) = sqrt(16.0);").ok) << ReadText(Work("CompileResult1.txt"));
    EXPECT_TRUE(QFileInfo(Work("Release/f4.obj")).isFile());
    const CCodeToolChain::SCompile failed = m_chain.Compile(5, "PSW(1) = 1;\r\nPSW(2) = missing;");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.errorList.rfind("Line2: error: ", 0), 0u) << failed.errorList;
}

INSTANTIATE_TEST_SUITE_P(PcAndWindowsCe, CodeToolChain, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "CeCode" : "Code"; });

TEST(CodeToolChainText, SourceOptionsAndErrorMapping)
{
    const std::string source = CCodeToolChain::SourceText(4, "a;\r\nb;");
    EXPECT_EQ(source.substr(source.find("extern")),
              "extern \"C\" __declspec(dllexport) void  WINAPI f4(CRegister&psb,CRegister&psw,CRegister&pfw)\r\n"
              "{\r\na;\r\nb;\r\n}\r\n\r\n");
    // The user's code starts on line 15.
    EXPECT_EQ(std::count(source.begin(), source.begin() + static_cast<long>(source.find("a;")), '\n'), 14);
    EXPECT_EQ(CCodeToolChain::OptionText(false, "/i/Code", "/w/f4.cpp"),
              "/MD /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_WINDOWS\" /D \"_WINDLL\" /D \"_AFXDLL\" /D \"_MBCS\" "
              "/D \"_USRDLL\" \r\n/Fp\"Release/StdCpp.pch\" /Fo\"Release/\" /Fd\"Release/\" /FD /c\r\n"
              "/I\"/i/Code\\VcInclude\" /I\"/i/Code\\MfcInclude\"\r\n\"/w/f4.cpp\"");
    const std::string ce = CCodeToolChain::OptionText(true, "/i/CeCode", "/w/f4.cpp");
    EXPECT_EQ(ce.substr(ce.size() - 17), "/c \r\r\n\"/w/f4.cpp\"");
    EXPECT_EQ(CCodeToolChain::BatchText(true, "D:\\Work\\CeCode", 4),
              "D:\r\ncd \\Work\\CeCode\r\nclarm.exe @CL_Temp_f4.txt >CompileResult.txt\r\n"
              "copy CompileResult.txt CompileResult1.txt");

    // The first line (the file's name) is skipped; lines up to 12 and lines
    // without a number give nothing; the message runs from the first colon
    // after the path.
    const std::string output = "/w/f4.cpp(20) : error: skipped\n"
                               "/w/f4.cpp(15) : error: first line\r\n"
                               "/w/f4.cpp(12) : error: head\n"
                               "/w/f4.cpp(14): error: brace\n"
                               "/w/f4.cpp: note: no number\n"
                               "other(16) : error: other file\n"
                               "/w/f4.cpp(21) : error: 'a:b' here\n";
    // An error on a generated line that no expansion names is kept without a line.
    EXPECT_EQ(CCodeToolChain::MapCompileErrors(output, "/w/f4.cpp"),
              "Line1: error: first line\r\nLine0: error: brace\r\nLine7: error: 'a:b' here\r\nerror: head\r\n");

    // An error or warning on a register macro's line counts on the user's
    // line that expands it; notes on the generated function head, which say
    // nothing of the user's code, are left out; the driver's finding about
    // the whole source keeps its text.
    const struct
    {
        const char* output;
        const char* list;
    } expansions[] = {
        {"f4.cpp\n/w/f4.cpp(7) : error: no match for 'operator[]'\n/w/f4.cpp(13) : note: candidate: here\n"
         "/w/f4.cpp(16) : note: in expansion of macro 'PSW'\n",
         "Line2: error: no match for 'operator[]'\r\nLine2: note: in expansion of macro 'PSW'\r\n"},
        {"f4.cpp\n/w/f4.cpp(3) : warning: shift count is too large\n/w/f4.cpp(15) : note: in expansion of macro 'PSB'\n",
         "Line1: warning: shift count is too large\r\nLine1: note: in expansion of macro 'PSB'\r\n"},
        {"f4.cpp\n/w/f4.cpp : warning: this always stops\n/w/f4.cpp(13) : note: declared\n",
         "warning: this always stops\r\n"},
    };
    for (const auto& c : expansions)
        EXPECT_EQ(CCodeToolChain::MapCompileErrors(c.output, "/w/f4.cpp"), c.list) << c.output;
}

// A tool chain of the PC run-time over a folder of its own, whose compiler
// driver a test writes: a script standing in for the compiler. Drivers that
// note their runs add a line to "runs.txt" of the work folder.
struct SStandInChain
{
    QTemporaryDir tools, work;
    CCodeToolChain chain{false};

    SStandInChain()
    {
        chain.SetCodeDirectory(tools.path().toStdString());
        chain.SetWorkDirectory(work.path().toStdString());
    }
    bool Valid() const { return tools.isValid() && work.isValid(); }
    // Writes a file of the code folder; the driver "cl" is made executable.
    bool WriteTool(const QString& name, const QByteArray& text) const
    {
        QFile file(tools.path() + "/" + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        file.close();
        return name != "cl" || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    int RunCount() const
    {
        const std::string text = ReadText(work.path() + "/runs.txt");
        return text == "<missing>" ? 0 : int(std::count(text.begin(), text.end(), '\n'));
    }
};

// A missing driver or a driver that does not come back fails the compile
// with the reason; nothing is taken for success.
TEST(CodeToolChainRun, MissingOrHangingCompiler)
{
    SStandInChain s;
    ASSERT_TRUE(s.Valid());
    CCodeToolChain& chain = s.chain;
    CCodeToolChain::SCompile result = chain.Compile(1, "x;");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find("missing"), std::string::npos) << result.failure;

    // This one would leave the object, but only after the limit.
    ASSERT_TRUE(s.WriteTool("cl", "#!/bin/sh\nsleep 20\nmkdir -p Release && : > Release/f1.obj\n"));
    chain.timeoutMs = 300;
    result = chain.Compile(1, "x;");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find("did not finish"), std::string::npos) << result.failure;
    EXPECT_FALSE(QFileInfo::exists(s.work.path() + "/Release/f1.obj"));
}

// The check remembers what it found per code text and tool chain: equal code
// runs the compiler once, a failure keeps its error list (and writes it to
// CompileError.txt again); another code, a changed header of the code
// folder or another driver runs it again; a compiler that did not run to
// its end is not remembered. A driver that notes its runs stands in for the
// compiler (the driver of the installation is run for real above).
TEST(CodeToolChainRun, ACheckIsRememberedPerCodeAndToolChain)
{
    CCodeToolChain::ForgetChecks();
    SStandInChain s;
    ASSERT_TRUE(s.Valid());
    CCodeToolChain& chain = s.chain;
    const QTemporaryDir& work = s.work;
    auto runCount = [&s] { return s.RunCount(); };
    auto writeFile = [&s](const QString& name, const QByteArray& text) { ASSERT_TRUE(s.WriteTool(name, text)); };

    // No driver yet: not remembered.
    EXPECT_FALSE(chain.Check("PSW(1) = 2;").failure.empty());
    writeFile("cl",
              "#!/bin/sh\necho run >> runs.txt\necho f0.cpp\n"
              "if grep -q missing f0.cpp; then echo \"$PWD/f0.cpp(16) : error: 'missing' was not declared\"; exit 1; fi\n"
              "mkdir -p Release && : > Release/f0.obj\n");
    writeFile("Register.h", "// one\n");

    const CCodeToolChain::SCompile first = chain.Check("PSW(1) = 2;");
    EXPECT_TRUE(first.ok) << first.failure;
    EXPECT_EQ(runCount(), 1);
    EXPECT_TRUE(chain.Check("PSW(1) = 2;").ok);
    EXPECT_EQ(runCount(), 1) << "equal code is checked once";

    const CCodeToolChain::SCompile failed = chain.Check("PSW(1) = 2;\r\nPSW(2) = missing;");
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.failure.empty()) << failed.failure;
    EXPECT_EQ(failed.errorList, "Line2: error: 'missing' was not declared\r\n");
    EXPECT_EQ(runCount(), 2);
    ASSERT_TRUE(QFile::remove(work.path() + "/CompileError.txt"));
    const CCodeToolChain::SCompile again = chain.Check("PSW(1) = 2;\r\nPSW(2) = missing;");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.errorList, failed.errorList);
    EXPECT_EQ(ReadText(work.path() + "/CompileError.txt"), failed.errorList);
    EXPECT_EQ(runCount(), 2);

    // A header of the code folder changes: the chain is another one.
    const std::string before = chain.Identity();
    writeFile("Register.h", "// two, longer\n");
    EXPECT_NE(chain.Identity(), before);
    EXPECT_TRUE(chain.Check("PSW(1) = 2;").ok);
    EXPECT_EQ(runCount(), 3);
    EXPECT_TRUE(chain.Check("PSW(1) = 2;").ok);
    EXPECT_EQ(runCount(), 3);

    // The Windows CE chain of the same folder is another chain too.
    CCodeToolChain ce(true);
    ce.SetCodeDirectory(s.tools.path().toStdString());
    ce.SetWorkDirectory(work.path().toStdString());
    EXPECT_NE(ce.Identity(), chain.Identity());
    CCodeToolChain::ForgetChecks();
}

// Code checked ahead on a thread of its own while a compile goes on: each
// code runs the compiler once, whichever side gets to it first (a Check of
// a code the thread has not begun checks it itself; one of a code under way
// waits for it). The thread's checks leave the work folder's reports alone;
// the Check that takes a result writes them as its own compile would have,
// so code that no Check asks for leaves them as they were. A driver that
// notes its runs stands in for the compiler.
TEST(CodeToolChainRun, CodeCheckedAheadIsReportedByTheCheckThatTakesIt)
{
    CCodeToolChain::ForgetChecks();
    SStandInChain s;
    ASSERT_TRUE(s.Valid());
    CCodeToolChain& chain = s.chain;
    const QTemporaryDir& work = s.work;
    ASSERT_TRUE(s.WriteTool("cl", "#!/bin/sh\necho run >> runs.txt\n"
                                  "if grep -q slow f0.cpp; then sleep 2; fi\n"
                                  "echo f0.cpp\ngrep -o 'PSW([0-9])' f0.cpp | head -n 1\n"
                                  "if grep -q missing f0.cpp; then echo \"$PWD/f0.cpp(15) : error: 'missing' was not declared\"; "
                                  "exit 1; fi\n"
                                  "mkdir -p Release && : > Release/f0.obj\n"));
    auto runCount = [&s] { return s.RunCount(); };
    const QString errors = work.path() + "/CompileError.txt", output = work.path() + "/CompileResult1.txt";
    auto setReports = [&](const char* text) {
        for (const QString& path : {errors, output}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
    };
    const std::string good = "PSW(1) = 2;", bad = "PSW(2) = missing;", unasked = "PSW(3) = missing;";
    const std::string badErrors = "Line1: error: 'missing' was not declared\r\n";

    setReports("before\n");
    {
        CCodeCheckAhead ahead(chain, {good, bad, unasked});
        ASSERT_TRUE(ahead.Started());
        for (int i = 0; i < 600 && runCount() < 3; ++i)
            QThread::msleep(100);
        ASSERT_EQ(runCount(), 3);
        EXPECT_EQ(ReadText(errors), "before\n") << "nothing reported before a Check takes it";
        EXPECT_EQ(ReadText(output), "before\n");

        const CCodeToolChain::SCompile failed = chain.Check(bad);
        EXPECT_FALSE(failed.ok);
        EXPECT_TRUE(failed.failure.empty()) << failed.failure;
        EXPECT_EQ(failed.errorList, badErrors);
        EXPECT_EQ(ReadText(errors), badErrors);
        EXPECT_NE(ReadText(output).find("PSW(2)"), std::string::npos) << ReadText(output);
        EXPECT_TRUE(chain.Check(good).ok);
        EXPECT_NE(ReadText(output).find("PSW(1)"), std::string::npos) << "the compiler's output of the code taken";
        EXPECT_EQ(ReadText(errors), badErrors) << "the error report of the last code that failed";
        EXPECT_EQ(runCount(), 3) << "no code was checked twice";
    }
    // The code no Check asked for left the reports alone; asked for now, it
    // is reported without running the compiler again.
    EXPECT_NE(ReadText(output).find("PSW(1)"), std::string::npos);
    EXPECT_FALSE(chain.Check(unasked).ok);
    EXPECT_NE(ReadText(output).find("PSW(3)"), std::string::npos);
    EXPECT_EQ(runCount(), 3);

    // A Check of a code the thread has not begun (it is busy with a slow
    // one) and of the one under way: each runs once, the reports are those
    // of the code checked last.
    setReports("before\n");
    const std::string slow = "PSW(4) = 1; // slow", queued = "PSW(5) = missing;";
    {
        CCodeCheckAhead ahead(chain, {slow, queued});
        ASSERT_TRUE(ahead.Started());
        EXPECT_FALSE(chain.Check(queued).ok);
        EXPECT_NE(ReadText(output).find("PSW(5)"), std::string::npos);
        EXPECT_TRUE(chain.Check(slow).ok);
        EXPECT_NE(ReadText(output).find("PSW(4)"), std::string::npos);
        EXPECT_EQ(ReadText(errors), badErrors) << "PSW(5)'s line, which the driver words alike";
    }
    EXPECT_EQ(runCount(), 5);

    // Ended at once, the thread checks no code it has not begun (at most
    // the slow first one), and a Check then runs the compiler itself.
    {
        CCodeCheckAhead ahead(chain, {"PSW(6) = 1; // slow", "PSW(7) = 1;"});
    }
    const int afterEnd = runCount();
    EXPECT_LE(afterEnd, 6);
    EXPECT_TRUE(chain.Check("PSW(7) = 1;").ok);
    EXPECT_EQ(runCount(), afterEnd + 1);
    // What is remembered is not checked ahead again.
    {
        CCodeCheckAhead ahead(chain, {good, bad});
        EXPECT_FALSE(ahead.Started());
    }
    CCodeToolChain::ForgetChecks();
}

// The installation's compiler driver reads the option file as the Windows
// compiler did: CR LF lines, /D in its quoted and plain forms, /I folders
// (with blanks, Windows separators; a missing one is left out), /Fo the
// object folder, the last quoted .cpp path the source. It prints the
// source's name, then each message on a line of the source as
// "<path>(<line>) : <text>" (notes kept), and ends with the compiler's
// exit code.
TEST_P(CodeToolChain, TheDriverReadsTheWindowsOptions)
{
    const QString base = m_work.path() + "/with blank";
    ASSERT_TRUE(QDir().mkpath(base + "/inc dir"));
    {
        QFile header(base + "/inc dir/Extra.h");
        ASSERT_TRUE(header.open(QIODevice::WriteOnly));
        header.write("#define EXTRA_VALUE 7\n");
    }
    const std::string source = (base + "/f5.cpp").toStdString();
    auto writeSource = [&](const std::string& body) {
        QFile file(QString::fromStdString(source));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#include \"Extra.h\"\n#if !defined(PLAIN) || !defined(QUOTED) || VALUE != 3\n#error defines\n"
                    "#endif\nint f() {\n" + body + "\n}\n").c_str());
    };
    const std::string options = "/nologo /D \"QUOTED\" /D PLAIN /D VALUE=3 /c\r\n/I\"" + base.toStdString() +
                                "\\inc dir\" /I\"" + base.toStdString() + "\\none\"\r\n/Fo\"Out\\Sub/\"\r\n\"" + source +
                                "\"";
    {
        QFile file(Work("options.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(options.c_str());
    }
    auto run = [&](const QStringList& args, int* code) { return RunDriver(args, code); };

    int code = -1;
    writeSource("return EXTRA_VALUE;");
    EXPECT_EQ(run({"@options.txt"}, &code), "f5.cpp\n");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(QFileInfo(Work("Out/Sub/f5.obj")).isFile());

    writeSource("int a = 1;\nreturn missing;");
    const std::string said = run({"@options.txt"}, &code);
    EXPECT_NE(code, 0);
    EXPECT_EQ(said.rfind("f5.cpp\n" + source + "(7) : error: 'missing' was not declared in this scope", 0), 0u)
        << said;
    // The compiler's notes on a line of the source are kept with their text.
    writeSource("int g(int, int);\nreturn g(1);");
    const std::string noted = run({"@options.txt"}, &code);
    EXPECT_NE(noted.find(source + "(7) : error: too few arguments"), std::string::npos) << noted;
    EXPECT_NE(noted.find(source + "(6) : note: declared here"), std::string::npos) << noted;

    EXPECT_EQ(run({}, &code), "usage: cl @OPTION-FILE\n");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(run({"@absent.txt"}, &code), "usage: cl @OPTION-FILE\n");
    EXPECT_EQ(run({"--bad", "@options.txt"}, &code), "cl: unknown option --bad\n");
    EXPECT_EQ(code, 2);
    {
        QFile file(Work("nosource.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/c /Fo\"Release/\"\r\n");
    }
    EXPECT_EQ(run({"@nosource.txt"}, &code), "cl: the option file names no source file\n");
    EXPECT_EQ(code, 2);
}

// Asked only to check (no object kept), the driver says what it says when
// it compiles, with the same exit code, and leaves a file at the object's
// path exactly when the code compiled: for plain code, code the compiler
// puts a trap in, the user's own assembly (which only the assembler reads)
// and code with errors.
TEST_P(CodeToolChain, ACheckSaysWhatACompileSays)
{
    const std::string source = Work("f0.cpp").toStdString();
    {
        QFile file(Work("options.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CCodeToolChain::OptionText(GetParam(), m_chain.CodeDirectory(), source).c_str());
    }
    auto run = [&](const QStringList& args, int* code, bool* object) {
        std::string said = RunDriver(args, code);
        *object = QFile::remove(Work("Release/f0.obj"));
        return said;
    };
    const char* codes[] = {"PSW(1) = PSW(2) + 1;", "int unused;\r\nWORD zero = 0;\r\nPSW(2) = PSW(3) / zero;",
                           "asm(\"nop\");\r\nPSW(1) = 1;", "asm(\"no_such_instruction\");",
                           "PSW(1) = 2;\r\nPSW(3) = missing;"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        {
            QFile file(QString::fromStdString(source));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(CCodeToolChain::SourceText(0, code).c_str());
        }
        int compiledCode = -1, checkedCode = -1;
        bool compiledObject = false, checkedObject = false;
        const std::string compiled = run({"@options.txt"}, &compiledCode, &compiledObject);
        const std::string checked = run({"--check", "@options.txt"}, &checkedCode, &checkedObject);
        EXPECT_EQ(checked, compiled);
        EXPECT_EQ(checkedCode, compiledCode);
        EXPECT_EQ(checkedObject, compiledObject);
        EXPECT_EQ(compiledObject, compiledCode == 0);
    }
}

// A linker's report turned into what the user is told: each action and the
// symbols it asks for, what the C library itself asks for, and where the
// report is; a report without a missing symbol gives its own lines.
TEST(CodeToolChainText, LinkFailureNamesTheActionsAndTheSymbols)
{
    const std::map<int32_t, std::string> actions = {{2, "Screen 1 \"Main\", C-code at (1, 2) \"Beep\""},
                                                    {5, "Screen 3, C-code at (0, 0)"}};
    const std::string report = "arm-none-eabi-ld: Release/f2.obj: in function `f2':\r\n"
                               "f2.cpp:(.text+0x8): undefined reference to `PanelBeep(int)'\r\n"
                               "f2.cpp:(.text+0x10): undefined reference to `PanelBeep(int)'\r\n"
                               "f2.cpp:(.text+0x18): undefined reference to `Lamp'\r\n"
                               "arm-none-eabi-ld: Release/f7.obj: in function `f7':\r\n"
                               "f7.cpp:(.text+0x4): undefined reference to `Horn'\r\n"
                               "arm-none-eabi-ld: /usr/lib/arm-none-eabi/lib/libc.a(lib_a-sbrkr.o): in function "
                               "`_sbrk_r':\r\n"
                               "sbrkr.c:(.text._sbrk_r+0xc): undefined reference to `_sbrk'\r\n";
    const std::string text = CCodeToolChain::DescribeLinkFailure(report, actions, "/w/CeCode/Link_Result.txt");
    EXPECT_EQ(text, "The C-code library was not linked, so nothing was sent: the panel keeps the project it has.\n"
                    "Screen 1 \"Main\", C-code at (1, 2) \"Beep\" (function f2) calls PanelBeep(int) and Lamp, which "
                    "neither its code nor the panel's C library defines.\n"
                    "The C-code action (function f7) calls Horn, which neither its code nor the panel's C library "
                    "defines.\n"
                    "The C library itself asks for _sbrk, which nothing defines.\n"
                    "The linker's report: /w/CeCode/Link_Result.txt");
    // An action's object with static constructors is named as an action.
    const std::string constructors = CCodeToolChain::DescribeLinkFailure(
        "link: Release/f2.obj: static constructors or destructors (.init_array) are not run by a Windows CE "
        "library\r\n",
        actions, "R");
    EXPECT_EQ(constructors,
              "The C-code library was not linked, so nothing was sent: the panel keeps the project it has.\n"
              "Screen 1 \"Main\", C-code at (1, 2) \"Beep\" (function f2) makes a C++ object with a constructor or "
              "destructor outside its call (a global or namespace object): static constructors or destructors "
              "(.init_array) are not run by a Windows CE library.\nThe linker's report: R");
    const std::string other = CCodeToolChain::DescribeLinkFailure(
        "link: cannot open input file '.\\Release\\f3.obj'\r\nelf2dll: static constructors are not run\r\n", actions,
        "R");
    EXPECT_EQ(other, "The C-code library was not linked, so nothing was sent: the panel keeps the project it has.\n"
                     "link: cannot open input file '.\\Release\\f3.obj'\n"
                     "elf2dll: static constructors are not run\nThe linker's report: R");
}

// Each running copy of the program has its own work folder: the first the
// data folder, a copy that runs beside it the next "Copy<n>".
TEST(CodeToolChainCopies, EachRunningCopyHasItsOwnWorkFolder)
{
    QTemporaryDir data, other;
    ASSERT_TRUE(data.isValid() && other.isValid());
    // Another copy holds the data folder.
    QLockFile held(data.path() + "/ToolWork.lock");
    ASSERT_TRUE(held.tryLock(0));
    const std::string before = CAppFolders::DataDir();
    CAppFolders::SetDataDir(data.path().toStdString());
    EXPECT_EQ(CAppFolders::ToolWorkDir(), data.path().toStdString() + "/Copy2");
    EXPECT_EQ(CAppFolders::ToolWorkDir(), data.path().toStdString() + "/Copy2") << "kept for the run";
    CCodeToolChain chain(false);
    EXPECT_EQ(chain.WorkDirectory(), data.path().toStdString() + "/Copy2/Code");
    CAppFolders::SetDataDir(other.path().toStdString());
    EXPECT_EQ(CAppFolders::ToolWorkDir(), other.path().toStdString());
    CAppFolders::SetDataDir(before);
}

// Run as a second program by the test below: checks one code again and
// again, each time anew, in the data folder it is given, and prints each
// answer as "answer <ok> <has errors>".
TEST(CodeCheckChild, ChecksItsCodeAgainAndAgain)
{
    const char* kind = std::getenv("KORVINEL_CODE_CHECK_CHILD");
    const char* data = std::getenv("KORVINEL_CODE_CHECK_DATA");
    if (!kind || !data)
        GTEST_SKIP() << "started by CodeToolChainCopies.TwoCopiesCheckingAtOnceGetTheirOwnAnswers";
    CAppFolders::SetDataDir(data);
    CCodeToolChain chain(false);
    chain.SetCodeDirectory(Install("Code"));
    const std::string code = std::string(kind) == "good" ? "PSW(1) = PSW(2) + 1;\r\nPSW(3) = 4;"
                                                         : "PSW(1) = PSW(2) + 1;\r\nPSW(3) = undefined_name;";
    for (int i = 0; i < 25; ++i) {
        CCodeToolChain::ForgetChecks();
        const CCodeToolChain::SCompile r = chain.Check(code);
        std::printf("answer %d %d\n", r.ok ? 1 : 0, r.errorList.empty() ? 0 : 1);
        std::fflush(stdout);
    }
    // What the copy remembers is its own answer.
    const CCodeToolChain::SCompile kept = chain.Check(code);
    std::printf("kept %d %d\n", kept.ok ? 1 : 0, kept.errorList.empty() ? 0 : 1);
}

// Two running copies of the program checking good and broken code at the
// same moment, 25 times each: every answer is right.
TEST(CodeToolChainCopies, TwoCopiesCheckingAtOnceGetTheirOwnAnswers)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const char* kind : {"good", "bad"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KORVINEL_CODE_CHECK_CHILD", kind);
        environment.insert("KORVINEL_CODE_CHECK_DATA", data.path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(self, {"--gtest_filter=CodeCheckChild.*"});
        ASSERT_TRUE(process->waitForStarted(30000));
        copies.push_back(std::move(process));
    }
    const char* expected[] = {"answer 1 0", "answer 0 1"};
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "good code" : "broken code");
        ASSERT_TRUE(copies[i]->waitForFinished(600000));
        EXPECT_EQ(copies[i]->exitCode(), 0);
        const QString out = QString::fromLocal8Bit(copies[i]->readAllStandardOutput());
        const QStringList answers = out.split('\n').filter(QRegularExpression("^answer "));
        EXPECT_EQ(answers.size(), 25) << out.toStdString();
        for (const QString& answer : answers)
            EXPECT_EQ(answer.toStdString(), expected[i]) << out.toStdString();
        EXPECT_TRUE(out.contains(i == 0 ? "kept 1 0" : "kept 0 1")) << out.toStdString();
    }
    // Each copy worked in its own folder.
    EXPECT_TRUE(QFileInfo(data.path() + "/Code").isDir());
    EXPECT_TRUE(QFileInfo(data.path() + "/Copy2/Code").isDir());
}

} // namespace
