// The C-code actions' tool chains of the installation (Code and CeCode: the
// compiler and linker drivers over g++ and arm-none-eabi-g++), run for real.
#include "model/CodeToolChain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
    EXPECT_EQ(CCodeToolChain::MapCompileErrors(output, "/w/f4.cpp"),
              "Line1: error: first line\r\nLine0: error: brace\r\nLine7: error: 'a:b' here\r\n");
}

// A missing driver or a driver that does not come back fails the compile
// with the reason; nothing is taken for success.
TEST(CodeToolChainRun, MissingOrHangingCompiler)
{
    QTemporaryDir tools, work;
    ASSERT_TRUE(tools.isValid() && work.isValid());
    CCodeToolChain chain(false);
    chain.SetCodeDirectory(tools.path().toStdString());
    chain.SetWorkDirectory(work.path().toStdString());
    CCodeToolChain::SCompile result = chain.Compile(1, "x;");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find("missing"), std::string::npos) << result.failure;

    // This one would leave the object, but only after the limit.
    QFile driver(tools.path() + "/cl");
    ASSERT_TRUE(driver.open(QIODevice::WriteOnly));
    driver.write("#!/bin/sh\nsleep 20\nmkdir -p Release && : > Release/f1.obj\n");
    driver.close();
    driver.setPermissions(driver.permissions() | QFileDevice::ExeOwner);
    chain.timeoutMs = 300;
    result = chain.Compile(1, "x;");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find("did not finish"), std::string::npos) << result.failure;
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/Release/f1.obj"));
}

} // namespace
