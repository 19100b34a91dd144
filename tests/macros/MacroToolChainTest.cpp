// The installation's macro tool chain (ARMTool: the driver CallFunc, the
// macro library and its header), run for real with the ARM cross compiler.
#include "macros/MacroBuildTool.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

namespace {

std::unique_ptr<CMacroFunc> Func(const std::string& name, const std::string& code)
{
    auto f = std::make_unique<CMacroFunc>();
    f->SetName(name);
    f->SetCode(code);
    return f;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

uint32_t Word(const std::vector<uint8_t>& image, size_t index)
{
    uint32_t v = 0;
    if (image.size() >= (index + 1) * 4)
        std::memcpy(&v, image.data() + index * 4, 4);
    return v;
}

class MacroToolChain : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        m_build.SetToolFolder(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/ARMTool");
        m_build.SetWorkFolder(m_work.path().toStdString());
        m_build.deviceHeader = [] {
            return std::string("#ifndef PLC_H\r\n#define PLC_H\r\nenum PLC_REG {\r\n\tPLC_REG_D = 4\r\n};\r\n#endif\r\n");
        };
    }

    QTemporaryDir m_work;
    CMacroBuildTool m_build;
};

// Two functions with common code, linked in a panel's layout: the plain
// image starts with the function table (the count, the library's start-up,
// the functions in list order), every entry inside the load region.
TEST_F(MacroToolChain, TwoFunctionsLinkIntoTheImageWithItsFunctionTableFirst)
{
    const uint32_t flashBase = 0x00080000;
    const uint32_t flashSize = 0x00020000;
    m_build.SetMemoryLayout(flashBase, flashSize, 0x40000000, 0x8000, 0x000A0000);
    CMacroComFunc common;
    common.SetCode("static WORD s_calls;\r\nWORD Twice(WORD v) { return (WORD)(v * 2); }");
    auto a = Func("Start", "s_calls++;\r\nPSW[10] = Twice(PSW[11]);\r\nWrite(PLC, 1, PLC_REG_D, 100, 0, TYPE_WORD, s_calls);");
    auto b = Func("Stop", "SetPSB(3);\r\nPSW[12] = (WORD)Crc16((BYTE*)\"12\", 2, 0xA001, 0xFFFF);");
    std::string output, errors;
    ASSERT_TRUE(m_build.CompileFunctions({a.get(), b.get()}, &common, false, output, errors)) << errors;
    EXPECT_EQ(QFileInfo(QString::fromStdString(output)).suffix(), "bin");
    const std::vector<uint8_t> image = ReadBytes(output);
    ASSERT_GE(image.size(), 16u);
    EXPECT_LE(image.size(), flashSize);
    EXPECT_EQ(Word(image, 0), 2u) << "the count of functions";
    for (size_t entry = 1; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_GE(Word(image, entry) & ~1u, flashBase + 16);
        EXPECT_LT(Word(image, entry) & ~1u, flashBase + image.size());
    }
    EXPECT_NE(Word(image, 1), Word(image, 2));
    EXPECT_NE(Word(image, 2), Word(image, 3));

    // A check compile of one function leaves the object only.
    ASSERT_TRUE(m_build.CompileFunction(*b, &common, true, output, errors)) << errors;
    EXPECT_EQ(QFileInfo(QString::fromStdString(output)).suffix(), "o");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(output)));
}

// Errors of the compiler and of the linker are named by the user's function
// and the line in its own code, as in the common code.
TEST_F(MacroToolChain, ErrorsNameTheFunctionAndItsLine)
{
    CMacroComFunc common;
    common.SetCode("int Helper(int v)\r\n{\r\n\treturn v + ;\r\n}");
    auto a = Func("First", "PSW[1] = 1;");
    auto b = Func("Second", "PSW[2] = 2;\r\nPSW[3] = missing;\r\nPSW[4] = 4;");
    std::string output, errors;
    EXPECT_FALSE(m_build.CompileFunctions({a.get(), b.get()}, &common, true, output, errors));
    EXPECT_NE(errors.find(common.GetName() + ": line 3: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("Second: line 2: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("'missing' undeclared"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("First:"), std::string::npos) << errors;

    // A call of a function that exists nowhere fails the link on its line.
    errors.clear();
    auto c = Func("Third", "PSW[1] = 1;\r\nNoSuchFunction();");
    EXPECT_FALSE(m_build.CompileFunctions({c.get()}, nullptr, false, output, errors));
    EXPECT_NE(errors.find("Third: line 2: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("NoSuchFunction"), std::string::npos) << errors;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output)));
}

// A tool chain that does not come back is stopped at the time limit and the
// build fails with a message saying so.
TEST(MacroToolChainTime, ATimeOutFailsTheBuild)
{
    QTemporaryDir tool, work;
    ASSERT_TRUE(tool.isValid() && work.isValid());
    QFile driver(tool.path() + "/CallFunc");
    ASSERT_TRUE(driver.open(QIODevice::WriteOnly));
    driver.write("#!/bin/sh\nexec sleep 20\n");
    driver.close();
    driver.setPermissions(driver.permissions() | QFileDevice::ExeOwner);
    CMacroBuildTool build;
    build.SetToolFolder(tool.path().toStdString());
    build.SetWorkFolder(work.path().toStdString());
    build.deviceHeader = [] { return std::string(); };
    build.timeoutMs = 300;
    auto a = Func("A", "PSW[1] = 1;");
    std::string output, errors;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(build.CompileFunctions({a.get()}, nullptr, false, output, errors));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_NE(errors.find("did not finish within 300 ms"), std::string::npos) << errors;
}

} // namespace
