/*
 * Checks how a user's macros become C source, how an outside driver is started to compile or link
 * them, and how its messages are turned back into a function name and a line of the user's own
 * code. The first tests compare generated text alone. A fixture then swaps the process runner for
 * a fake one that records its calls and lets the test leave files behind, and the last tests run
 * real driver processes. A build needs a tool folder, a work folder and a device header set
 * beforehand. Some tests work on program-wide objects, whose state outlives the test that changed
 * it.
 */
#include "macros/MacroBuildTool.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroEditors.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "macros/MacroProcessRunner.h"
#include "macros/MacroToolRunner.h"
#include "platform/WinText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The builds take lists of plain pointers, so the caller has to keep the returned owner alive
// until the build or the mapping is done. The code is passed without a final CR LF, as in
// "a;\r\nb;", which counts as two lines.
std::unique_ptr<CMacroFunc> Func(const std::string& name, const std::string& code)
{
    auto f = std::make_unique<CMacroFunc>();
    f->SetName(name);
    f->SetCode(code);
    return f;
}

// Splits at CR LF and leaves the line ends out, so "a\r\nb\r\n" gives {a, b} and empty text gives
// an empty list. A last line without CR LF fails the test and is dropped from the result. The
// check has to be an EXPECT, because an ASSERT cannot return from a function that gives back a
// value.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// A file that cannot be opened gives the text "<missing>" and not an empty string. A comparison
// then fails with a readable value, and a missing file cannot pass for an empty one.
std::string ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray all = f.readAll();
    return std::string(all.constData(), static_cast<size_t>(all.size()));
}

// An existing file is replaced as a whole. The QFile closes on return, so the bytes are on disk
// before a driver or a reader opens the path. The ASSERT leaves this helper only: the calling test
// runs on, though it is marked as failed.
void WriteFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Stands in for the tool chain: records how it was started and leaves the
// files a real tool chain would (chosen by the test).
class CFakeRunner final : public IMacroToolRunner
{
public:
    struct SCall
    {
        std::string program;
        std::vector<std::string> arguments;
        std::string workFolder;
    };
    // Has to point to a vector before the first Run, which uses it without a test. The vector
    // belongs to the test because the runner itself is moved into the build tool and is out of the
    // test's reach afterwards.
    std::vector<SCall>* calls = nullptr;
    std::function<void(const std::string& buildFolder, const std::string& name)> act;

    // Reports Finished whatever the test's action did, so success or failure of a build under this
    // runner comes from the files it finds afterwards. The time limit and the process output are
    // ignored.
    CToolProcess::EResult Run(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workFolder, int, std::string&) override
    {
        calls->push_back({program, arguments, workFolder});
        // The second argument is the name of the build folder, which also names the files in it.
        // With work folder /w and name Mac1A the action gets "/w/Mac1A" and "Mac1A", and can write
        // /w/Mac1A/Mac1A.o.
        if (act && arguments.size() >= 2)
            act(workFolder + "/" + arguments[1], arguments[1]);
        return CToolProcess::EResult::Finished;
    }
};

// Gives each test its own tool folder, work folder and build tool, with the fake runner in place.
// The script written as CallFunc is there to be found; it does not run while the fake runner is
// set.
class MacroBuildToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // folders that could not be made.
        ASSERT_TRUE(m_tool.isValid() && m_work.isValid());
        // The driver must exist and be executable to be started at all.
        WriteFile(m_tool.path() + "/CallFunc", "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(m_tool.path() + "/CallFunc", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_build.SetToolFolder(m_tool.path().toStdString());
        m_build.SetWorkFolder(m_work.path().toStdString());
        m_build.deviceHeader = [] { return std::string("#ifndef PLC_H\r\n#define PLC_H\r\n#endif\r\n"); };
        auto runner = std::make_unique<CFakeRunner>();
        runner->calls = &m_calls;
        // The action looks up m_act at the time of the call. A test can therefore set m_act after
        // SetUp has run, or leave it empty to have a driver that writes nothing.
        runner->act = [this](const std::string& folder, const std::string& name) {
            if (m_act)
                m_act(folder, name);
        };
        m_build.SetRunner(std::move(runner));
    }

    QTemporaryDir m_tool;
    QTemporaryDir m_work;
    CMacroBuildTool m_build;
    std::vector<CFakeRunner::SCall> m_calls;
    std::function<void(const std::string&, const std::string&)> m_act;
};

// The exact position of every line matters, because errors are mapped back by counting lines: two
// includes, one declaration per function, then head, brace, code and closing brace for each. An
// extra line anywhere above the code would move all reported lines. The table starts with the
// number of functions, here 2, then the start-up routine, then the functions in list order.
TEST(MacroBuildSource, FunctionsStandWhereTheLineMappingExpectsThem)
{
    auto a = Func("A", "int x;\r\nx = 1;\r\nx++;");
    auto b = Func("B", "Delay(1);");
    const std::vector<std::string> lines = Lines(CMacroBuildTool::FunctionSource({a.get(), b.get()}, nullptr));
    const std::vector<std::string> expected = {
        "#include \"..\\Include\\Lib.h\"",
        "#include \".\\Device.h\"",
        "extern void A();",
        "extern void B();",
        "void A()",
        "{",
        "int x;",
        "x = 1;",
        "x++;",
        "}",
        "void B()",
        "{",
        "Delay(1);",
        "}",
        "#pragma arm section rodata = \"FunTable\"",
        "void* const Funcs[] = {(void*)2, (void*)InitEnvironment, (void*)A, (void*)B};",
        "#pragma arm section rodata",
    };
    EXPECT_EQ(lines, expected);
}

TEST(MacroBuildSource, CommonCodeFollowsTheDeclarationsAndAnEmptyTableEndsWithTheStartUp)
{
    CMacroComFunc common;
    common.SetCode("int g;\r\nint h;");
    const std::vector<std::string> lines = Lines(CMacroBuildTool::FunctionSource({}, &common));
    const std::vector<std::string> expected = {
        "#include \"..\\Include\\Lib.h\"",
        "#include \".\\Device.h\"",
        "int g;",
        "int h;",
        "#pragma arm section rodata = \"FunTable\"",
        "void* const Funcs[] = {(void*)0, (void*)InitEnvironment, };",
        "#pragma arm section rodata",
    };
    EXPECT_EQ(lines, expected);
}

// The addresses are chosen above 0x7FFFFFFF, so that printing them as signed 32-bit numbers would
// show up as negative: 0xA3E00000 has to come out as 2749366272 and 0xA3F00000 as 2750414848. The
// object name is put before ".o" in both section selectors, so it must be the name the source was
// compiled under.
TEST(MacroBuildSource, ScatterFileNamesTheLayoutInDecimal)
{
    const SMacroMemoryLayout layout{0x100, 0x8000, 0xA3E00000, 0x2000, 0xA3F00000};
    const std::string expected = "FLASH 256 32768\r\n"
                                 "{\r\n"
                                 "\tFUN_TABLE + 0\r\n\t{\r\n\t\t\tMac1F.o(FunTable)\r\n\t}\r\n"
                                 "\tBOOT_Code + 0\r\n\t{\r\n\t\t*(+CODE)\r\n\t}\r\n"
                                 "\tBOOT_Const + 0\r\n\t{\r\n\t\t*(+CONST)\r\n\t}\r\n"
                                 "\tBOOT_Ram 2749366272 8192\r\n\t{\r\n\t\t*(+ZI)\r\n\t}\r\n"
                                 "\tMacroTable 2750414848\r\n\t{\r\n\t\t\tMac1F.o(MacroTable)\r\n\t}\r\n"
                                 "}\r\n";
    EXPECT_EQ(CMacroBuildTool::ScatterText(layout, "Mac1F"), expected);
}

// By default the macro table stands at the start of the RAM region. The five different values
// passed to the setter show its order: the third is the RAM base and the fifth the table address,
// so swapped arguments would be noticed.
TEST(MacroBuildTool, DefaultLayoutAndSetting)
{
    CMacroBuildTool tool;
    EXPECT_EQ(tool.MemoryLayout().flashBase, 0u);
    EXPECT_EQ(tool.MemoryLayout().flashSize, 0x8000u);
    EXPECT_EQ(tool.MemoryLayout().ramBase, 0xA3E00000u);
    EXPECT_EQ(tool.MemoryLayout().ramSize, 0x8000u);
    EXPECT_EQ(tool.MemoryLayout().macroTableAddress, 0xA3E00000u);
    tool.SetMemoryLayout(1, 2, 3, 4, 5);
    EXPECT_EQ(tool.MemoryLayout().macroTableAddress, 5u);
    EXPECT_EQ(tool.MemoryLayout().ramBase, 3u);
}

// One driver output and the exact text the user should get for it. The first field also becomes
// part of the test's name, so it has to stay distinct from the others once its punctuation is
// replaced.
struct SMapCase
{
    const char* what;
    bool withCommon;
    std::string message;
    std::string expected;
};

// Checks the mapping by exact text. A message with a line in a function or the common code gets
// that name and the line within it. One above the declarations or past the last function keeps its
// text without a place, and messages of other shapes, such as the linker's, pass through. The word
// for an error and a number like "#20:" are dropped, while warnings and notes keep their word,
// which is how the user tells them apart.
class MacroErrorMapping : public testing::TestWithParam<SMapCase>
{
};

TEST_P(MacroErrorMapping, NamesTheFunctionAndItsOwnLine)
{
    const SMapCase& c = GetParam();
    auto a = Func("A", "a;\r\nb;\r\nc;");
    auto b = Func("B", "d;");
    CMacroComFunc common;
    common.SetCode("int g;\r\nint h;");
    std::vector<const CMacroFunc*> list = {a.get(), b.get()};
    if (c.withCommon)
        list = {a.get()};
    EXPECT_EQ(CMacroBuildTool::MapFunctionErrors(c.message, list, c.withCommon ? &common : nullptr), c.expected);
}

// No common code, A (3 lines) and B (1 line): declarations on 3-4, A on
// 5-10 with its code on 7-9, B on 11-14 with its code on 13. With common
// code of 2 lines and A alone: declaration on 3, common code on 4-5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroErrorMapping,
    testing::Values(
        SMapCase{"A", false, "\"Mac1\\Mac1.c\", line 8: Error: #20: x undefined\r\n", "A: line 2:  x undefined\r\n"},
        SMapCase{"B", false, "\"Mac1\\Mac1.c\", line 13: Error: #65: expected a \";\"\n", "B: line 1:  expected a \";\"\r\n"},
        // A's declaration, A's head (a redefinition), B's closing brace: the
        // function's first or last line, never a line outside its code.
        SMapCase{"a declaration", false, "\"x.c\", line 3: Warning: w", "A: line 1:  Warning: w\r\n"},
        SMapCase{"a function's head", false, "\"x.c\", line 11: error: redefinition of 'B'",
                 "B: line 1:  redefinition of 'B'\r\n"},
        SMapCase{"a function's closing brace", false, "\"x.c\", line 10: warning: no return", "A: line 3:  warning: no return\r\n"},
        SMapCase{"the includes", false, "\"Mac1A2B.c\", line 1: error: bad include", " bad include\r\n"},
        SMapCase{"after the last function", false, "\"x.c\", line 15: Error: late", " late\r\n"},
        SMapCase{"common code", true, "\"x.c\", line 5: Error: bad", "Common code: line 2:  bad\r\n"},
        SMapCase{"function after common", true, "\"x.c\", line 8: Error: f", "A: line 1:  f\r\n"},
        SMapCase{"no line word", false, "Fatal error: C3900U: cannot open\r\n", " cannot open\r\n"},
        SMapCase{"no number", false, "\"x.c\", line: oops", " oops\r\n"},
        SMapCase{"no colon", false, "line 9 and nothing else", "line 9 and nothing else\r\n"},
        SMapCase{"linker messages", false,
                 "MacA62E/MacA62E.axf section `BOOT_Code' will not fit in region `FLASH'\r\n"
                 "region `FLASH' overflowed by 40 bytes\r\n",
                 "MacA62E/MacA62E.axf section `BOOT_Code' will not fit in region `FLASH'\r\n"
                 "region `FLASH' overflowed by 40 bytes\r\n"},
        SMapCase{"compiler warning", false, "\"Mac1.c\", line 8: warning: division by zero\r\n",
                 "A: line 2:  warning: division by zero\r\n"},
        SMapCase{"compiler note", false,
                 "\"Mac1.c\", line 13: note: each undeclared identifier is reported only once\r\n",
                 "B: line 1:  note: each undeclared identifier is reported only once\r\n"},
        SMapCase{"colons in the text", false, "\"Mac1.c\", line 7: error: expected ':' before ';' token\r\n",
                 "A: line 1:  expected ':' before ';' token\r\n"},
        SMapCase{"line in the text only", false, "Device.h(3): error: 'inline' is not allowed here\r\n",
                 "Device.h(3): error: 'inline' is not allowed here\r\n"},
        SMapCase{"included file", false,
                 "In file included from Mac1.c(2)\r\nDevice.h(1): error: expected ';' before 'bad'\r\n",
                 "In file included from the macros' source(2)\r\nDevice.h(1): error: expected ';' before 'bad'\r\n"},
        SMapCase{"region too small", false,
                 "The macro code and constants do not fit in the panel's region FLASH: they need 1096 bytes, the "
                 "region holds 256 bytes.\r\n",
                 "The macro code and constants do not fit in the panel's region FLASH: they need 1096 bytes, the "
                 "region holds 256 bytes.\r\n"},
        SMapCase{"two messages", false, "\"x.c\", line 7: Error: one\r\n\"x.c\", line 14: Error: two\r\n",
                 "A: line 1:  one\r\nB: line 1:  two\r\n"},
        // What stopped the build comes before the warnings the compiler gave
        // first; each kind keeps its order, a message its notes and includes.
        SMapCase{"a link error after the warnings", false,
                 "\"x.c\", line 8: warning: implicit declaration of function 'f'\r\n"
                 "\"x.c\", line 13: warning: w\r\n\"x.c\", line 13: note: n\r\n"
                 "\"x.c\", line 8: undefined reference to `f'\r\n",
                 "A: line 2:  undefined reference to `f'\r\n"
                 "A: line 2:  warning: implicit declaration of function 'f'\r\nB: line 1:  warning: w\r\n"
                 "B: line 1:  note: n\r\n"},
        SMapCase{"a region after the warnings", false,
                 "\"x.c\", line 8: warning: w\r\n\"x.c\", line 8: note: n\r\n"
                 "The macro code and constants do not fit in the panel's region FLASH: they need 36344 bytes, the "
                 "region holds 32768 bytes.\r\n",
                 "The macro code and constants do not fit in the panel's region FLASH: they need 36344 bytes, the "
                 "region holds 32768 bytes.\r\nA: line 2:  warning: w\r\nA: line 2:  note: n\r\n"},
        SMapCase{"errors with their notes and includes", false,
                 "\"x.c\", line 7: Warning: w\r\nIn file included from Mac1.c(2)\r\nDevice.h(1): error: e\r\n"
                 "Device.h(2): warning: dw\r\n\"x.c\", line 8: error: 'm' undeclared\r\n"
                 "\"x.c\", line 8: note: each undeclared identifier\r\nsummary: 1 error\r\n",
                 "In file included from the macros' source(2)\r\nDevice.h(1): error: e\r\n"
                 "A: line 2:  'm' undeclared\r\nA: line 2:  note: each undeclared identifier\r\nsummary: 1 error\r\n"
                 "A: line 1:  Warning: w\r\nDevice.h(2): warning: dw\r\n"},
        SMapCase{"warnings alone", false, "\"x.c\", line 13: note: n\r\n\"x.c\", line 8: warning: w\r\n",
                 "B: line 1:  note: n\r\nA: line 2:  warning: w\r\n"}),
    [](const testing::TestParamInfo<SMapCase>& info) {
        // gtest accepts only letters, digits and underscores in such a name, so everything else is
        // replaced: "a function's head" becomes "a_function_s_head". The cast keeps isalnum within
        // its allowed range where char is signed.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(MacroErrorMappingCode, CodeStartsOnLineThree)
{
    EXPECT_EQ(CMacroBuildTool::MapCodeErrors("\"m.c\", line 4: Error: e\r\nsummary: 1 error\r\n"),
              "Common code: line 2:  e\r\nsummary: 1 error\r\n");
    EXPECT_EQ(CMacroBuildTool::MapCodeErrors("\"m.c\", line 3: warning: w\r\n\"m.c\", line 4: Error: e\r\n"),
              "Common code: line 2:  e\r\nCommon code: line 1:  warning: w\r\n");
}

// A check compile hands the driver three arguments: the tool folder, the name of the build folder
// and NO for not linking. The action leaves the object file, without which the build would count
// as failed. The source and the device header are read back after the build, which works because
// the build folder stays until it is cleaned up. No scatter file is written, as only the linker
// needs one.
TEST_F(MacroBuildToolTest, CompileOnlyStartsTheDriverWithTheBuildFolderAndNo)
{
    auto a = Func("A", "x;");
    CMacroComFunc common;
    common.SetCode("int g;");
    m_act = [](const std::string& folder, const std::string& name) {
        WriteFile(QString::fromStdString(folder + "/" + name + ".o"), "obj");
    };
    std::string output, errors;
    ASSERT_TRUE(m_build.CompileFunctions({a.get()}, &common, true, output, errors)) << errors;
    EXPECT_EQ(errors, "");
    ASSERT_EQ(m_calls.size(), 1u);
    const CFakeRunner::SCall& call = m_calls[0];
    EXPECT_EQ(call.program, m_tool.path().toStdString() + "/CallFunc");
    EXPECT_EQ(call.workFolder, m_work.path().toStdString());
    ASSERT_EQ(call.arguments.size(), 3u);
    EXPECT_EQ(call.arguments[0], m_tool.path().toStdString());
    const std::string name = call.arguments[1];
    EXPECT_TRUE(QString::fromStdString(name).contains(QRegularExpression("^Mac[0-9A-F]+$"))) << name;
    EXPECT_EQ(call.arguments[2], "NO");
    const QString folder = m_work.path() + "/" + QString::fromStdString(name);
    EXPECT_EQ(output, (folder + "/" + QString::fromStdString(name) + ".o").toStdString());
    EXPECT_EQ(ReadFile(folder + "/" + QString::fromStdString(name) + ".c"),
              CMacroBuildTool::FunctionSource({a.get()}, &common));
    EXPECT_EQ(ReadFile(folder + "/Device.h"), "#ifndef PLC_H\r\n#define PLC_H\r\n#endif\r\n");
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + QString::fromStdString(name) + ".sct"));
}

// The runner reports that it finished and the object exists, yet the build fails, because a link
// is judged by its .bin file. The output path is set all the same and names the image that was
// expected, so a caller must go by the return value and not by a path being there.
TEST_F(MacroBuildToolTest, LinkWritesTheScatterFileAndWantsTheImage)
{
    auto a = Func("A", "x;");
    m_build.SetMemoryLayout(0, 4096, 100, 200, 300);
    m_act = [](const std::string& folder, const std::string& name) {
        // Compiled but not linked: no image.
        WriteFile(QString::fromStdString(folder + "/" + name + ".o"), "obj");
    };
    std::string output, errors;
    EXPECT_FALSE(m_build.CompileFunctions({a.get()}, nullptr, false, output, errors));
    ASSERT_EQ(m_calls.size(), 1u);
    const std::string name = m_calls[0].arguments[1];
    EXPECT_EQ(m_calls[0].arguments[2], "YES");
    const QString base = m_work.path() + "/" + QString::fromStdString(name + "/" + name);
    EXPECT_EQ(output, (base + ".bin").toStdString());
    EXPECT_EQ(ReadFile(base + ".sct"), CMacroBuildTool::ScatterText(m_build.MemoryLayout(), name));
}

TEST_F(MacroBuildToolTest, FailedCompileAppendsTheMappedErrorFile)
{
    auto a = Func("A", "a;\r\nb;");
    m_act = [](const std::string& folder, const std::string&) {
        WriteFile(QString::fromStdString(folder + "/error.txt"), "\"x.c\", line 6: Error: #20: bad\r\n");
    };
    std::string output, errors = "before\r\n";
    EXPECT_FALSE(m_build.CompileFunction(*a, nullptr, true, output, errors));
    EXPECT_EQ(errors, "before\r\nA: line 1:  bad\r\n");
    // Each build has its own folder.
    EXPECT_FALSE(m_build.CompileFunction(*a, nullptr, true, output, errors));
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_NE(m_calls[0].arguments[1], m_calls[1].arguments[1]);
}

// The common code is compiled without a function table, and the missing line end after "int g" is
// added. The source is compared inside the action, that is, at the moment the driver would read
// it.
TEST_F(MacroBuildToolTest, CommonCodeAloneMapsFromLineThree)
{
    CMacroComFunc common;
    common.SetCode("int g");
    m_act = [](const std::string& folder, const std::string& name) {
        WriteFile(QString::fromStdString(folder + "/error.txt"), "\"c\", line 3: Error: missing ;\r\n");
        EXPECT_EQ(ReadFile(QString::fromStdString(folder + "/" + name + ".c")),
                  "#include \"..\\Include\\Lib.h\"\r\n#include \".\\Device.h\"\r\nint g\r\n");
    };
    std::string output, errors;
    EXPECT_FALSE(m_build.CompileCode(common, true, output, errors));
    EXPECT_EQ(errors, "Common code: line 1:  missing ;\r\n");
}

// The driver is looked for before the runner is called, so even the fake runner sees nothing. The
// output path keeps its old value, unlike in a build that was started and failed.
TEST_F(MacroBuildToolTest, MissingDriverIsReportedAndNothingRuns)
{
    QFile::remove(m_tool.path() + "/CallFunc");
    auto a = Func("A", "x;");
    std::string output = "unchanged", errors;
    EXPECT_FALSE(m_build.CompileFunctions({a.get()}, nullptr, true, output, errors));
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(output, "unchanged");
    EXPECT_NE(errors.find("Create Process failed!"), std::string::npos) << errors;
    EXPECT_NE(errors.find("compiler was not found"), std::string::npos) << errors;
}

// A function's name is written as it is into its declaration, its head and the function table.
// Anything but a plain identifier would turn into other code there, and a name with a line break
// would also shift the lines that the error mapping counts.
TEST_F(MacroBuildToolTest, NamesThatAreNotIdentifiersAreRefusedBeforeTheToolChain)
{
    for (const char* bad : {"", "1st", "a b", "x();system(\"rm\")", "two\r\nlines"}) {
        SCOPED_TRACE(bad);
        auto f = Func(bad, "x;");
        std::string output, errors;
        EXPECT_FALSE(m_build.CompileFunctions({f.get()}, nullptr, true, output, errors));
        EXPECT_NE(errors.find("C identifier"), std::string::npos);
    }
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(MacroBuildToolTest, CleanUpRemovesOnlyBuildFolders)
{
    auto a = Func("A", "x;");
    std::string output, errors;
    // The result is ignored on purpose: with no action set no object appears and the build fails,
    // but its folder has been made, and that is all this test needs.
    m_build.CompileFunctions({a.get()}, nullptr, true, output, errors);
    ASSERT_EQ(m_calls.size(), 1u);
    QDir work(m_work.path());
    // Both names begin with "Mac", but "roNotes" is not made of the upper-case hex digits a build
    // folder has. Mac00AB fits the pattern and goes, although this tool did not make it and there
    // is a file in it.
    ASSERT_TRUE(work.mkdir("MacroNotes"));
    ASSERT_TRUE(work.mkdir("Mac00AB"));
    WriteFile(m_work.path() + "/Mac00AB/left.o", "x");
    m_build.DeleteTempFolders();
    EXPECT_FALSE(work.exists(QString::fromStdString(m_calls[0].arguments[1])));
    EXPECT_FALSE(work.exists("Mac00AB"));
    EXPECT_TRUE(work.exists("MacroNotes"));
}

// The real process runner with a tiny driver script: it gets its arguments
// as a list, runs in the work folder, and the manager reads the image it
// leaves.
TEST_F(MacroBuildToolTest, ProcessRunnerStartsTheDriverAndTheManagerReadsTheImage)
{
    // The script writes to paths relative to "$2", which exist only if it was started in the work
    // folder. printf repeats its format for each argument, so the recorded text is "<tool
    // folder>|<name>|NO|" and an argument split or joined on the way would show. It leaves a .bin
    // for YES and a .o otherwise, which are the files the two kinds of build look for.
    WriteFile(m_tool.path() + "/CallFunc",
              "#!/bin/sh\n"
              "printf '%s|' \"$@\" > \"$2/args.txt\"\n"
              "pwd > \"$2/pwd.txt\"\n"
              "if [ \"$3\" = YES ]; then printf 'IMAGE' > \"$2/$2.bin\"; else : > \"$2/$2.o\"; fi\n");
    QFile::setPermissions(m_tool.path() + "/CallFunc", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_build.SetRunner(nullptr); // the program's own runner
    auto a = Func("A", "x;");
    std::string output, errors;
    ASSERT_TRUE(m_build.CompileFunctions({a.get()}, nullptr, true, output, errors)) << errors;
    const QString folder = QFileInfo(QString::fromStdString(output)).path();
    const std::string name = QFileInfo(folder).fileName().toStdString();
    EXPECT_EQ(ReadFile(folder + "/args.txt"), m_tool.path().toStdString() + "|" + name + "|NO|");
    // Both sides are made canonical, since the temporary folder may be reached through a symbolic
    // link that pwd shows resolved. The line end that pwd prints is trimmed first.
    EXPECT_EQ(QDir(QString::fromStdString(ReadFile(folder + "/pwd.txt")).trimmed()).canonicalPath(),
              QDir(m_work.path()).canonicalPath());

    // The manager's build goes through the program-wide tool.
    CMacroBuildTool* global = GetMacroBuildTool();
    global->SetToolFolder(m_tool.path().toStdString());
    global->SetWorkFolder(m_work.path().toStdString());
    global->deviceHeader = [] { return std::string(); };
    CMacroManager manager;
    // The vector starts filled to show that a manager without functions empties it and still
    // succeeds, instead of leaving an old image in place.
    std::vector<uint8_t> image = {1, 2, 3};
    ASSERT_TRUE(manager.Build(image, errors)) << errors;
    EXPECT_TRUE(image.empty()) << "nothing to build";
    manager.AddFunc(Func("Run", "x;"));
    ASSERT_TRUE(manager.Build(image, errors)) << errors;
    EXPECT_EQ(std::string(image.begin(), image.end()), "IMAGE");
    // The clean-up comes first, while the tool still has the work folder it is to search. The
    // folders are then set to empty because this tool is shared by the whole program and the
    // temporary folders vanish with the test.
    global->DeleteTempFolders();
    global->SetToolFolder("");
    global->SetWorkFolder("");
}

// Empty common code counts as correct without a build, so the output path is left alone and a
// caller cannot expect an object file after every success.
TEST(MacroCheckCompile, EmptyCommonCodeSucceedsWithoutTheToolChain)
{
    CMacroComFunc common;
    std::string output = "unchanged", errors;
    EXPECT_TRUE(common.CheckCompile(output, errors));
    EXPECT_EQ(output, "unchanged");
    EXPECT_EQ(errors, "");
}

struct SPropsCase
{
    const char* typed;
    const char* kept;
};

// A refused name does not cancel the edit: the call succeeds, the old name stays and the version,
// notes and time are taken over. Names are compared without regard to case, so "VALVE" is taken
// while "Valve" exists. The manager is the program-wide one and is emptied before and after; the
// pointer to the function must not be used past the last RemoveAll.
TEST(MacroEditProperties, TakenNamesAreNotUsedButTheOtherFieldsAre)
{
    CMacroManager* manager = GetMacroManager();
    manager->RemoveAll();
    CMacroFunc* self = manager->AddFunc(Func("Pump", ""));
    manager->AddFunc(Func("Valve", ""));
    const SPropsCase cases[] = {
        {"VALVE", "Pump"}, // another function's name, other case
        {"PUMP", "Pump"},  // only the case of its own name
        {"Motor", "Motor"},
        {"", ""},          // not checked beyond the duplicate rule
        {"2 x", "2 x"},
    };
    for (const SPropsCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from the same name, as the one before may have left "Motor" or an empty
        // name behind.
        self->SetName("Pump");
        MacroEditors().propertiesDialog = [&](SMacroFuncProps& p) {
            EXPECT_EQ(p.name, "Pump");
            p.name = c.typed;
            p.version = "2.0";
            p.note1 = "n1";
            p.note2 = "n2";
            p.time = 77;
            return true;
        };
        EXPECT_TRUE(self->EditProperties());
        EXPECT_EQ(self->GetName(), c.kept);
        EXPECT_EQ(self->GetVersion(), "2.0");
        EXPECT_EQ(self->GetNote1(), "n1");
        EXPECT_EQ(self->GetNote2(), "n2");
        EXPECT_EQ(self->GetTime(), 77);
    }
    // A dialog that returns false is a cancel: what it wrote into its properties is dropped and
    // the edit reports false.
    MacroEditors().propertiesDialog = [](SMacroFuncProps& p) {
        p.name = "Other";
        return false;
    };
    EXPECT_FALSE(self->EditProperties());
    EXPECT_EQ(self->GetVersion(), "2.0");
    // Removes the test's callback from the shared set of editors, which also leaves the function
    // without a dialog for the last check.
    MacroEditors() = SMacroEditors{};
    EXPECT_FALSE(self->EditProperties()) << "no dialog: cancelled";
    manager->RemoveAll();
}

// ---- the installation's macro tool chain (ARMTool: the driver CallFunc, the
// macro library and its header), run for real with the ARM cross compiler

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // An unreadable file gives an empty vector, which the size check in the caller then reports.
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Reads the 32-bit word at a word index, not a byte offset: index 3 needs 16 bytes. An index past
// the end gives 0. The copy avoids any demand on alignment, and the bytes are taken in the order
// of the machine running the test.
uint32_t Word(const std::vector<uint8_t>& image, size_t index)
{
    uint32_t v = 0;
    if (image.size() >= (index + 1) * 4)
        std::memcpy(&v, image.data() + index * 4, 4);
    return v;
}

// No runner is set here, so the tool's own one starts the installed driver as a process. The
// device header defines PLC_REG_D, which a macro below passes to Write; a test can replace the
// header before it builds.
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
    // The table is four words long, the count and three addresses, so code can begin at flashBase
    // + 16 at the earliest. Bit 0 of an ARM function address may be set to mark Thumb code and is
    // not part of the location, so it is masked out before comparing.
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
    // The unknown function is found by the linker, so this build has to link. The messages were
    // cleared before it because a build appends to them.
    auto c = Func("Third", "PSW[1] = 1;\r\nNoSuchFunction();");
    EXPECT_FALSE(m_build.CompileFunctions({c.get()}, nullptr, false, output, errors));
    EXPECT_NE(errors.find("Third: line 2: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("NoSuchFunction"), std::string::npos) << errors;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output)));
}

// What the compiler warns of reaches the user as a warning, also from a
// build that succeeds: a division by zero, whether the compiler says so or
// only puts in the trap that would stop the panel there. Traps of several
// lines that the compiler merged into one instruction name each line.
TEST_F(MacroToolChain, WarningsOfABuildThatSucceedsReachTheUser)
{
    auto a = Func("Divide", "PSW[1] = 1;\r\nint zero = 0;\r\nPSW[55] = PSW[56] / zero;");
    auto b = Func("Constant", "PSW[2] = PSW[3] / 0;");
    auto c = Func("Fine", "PSW[4] = PSW[5] / 2;");
    auto d = Func("Either", "int zero = 0;\r\nif (PSW[1] > 3)\r\n\tPSW[2] = (WORD)(PSW[3] / zero);\r\nelse\r\n"
                            "\tPSW[4] = (WORD)(PSW[5] / zero);\r\nPSW[6] = 1;");
    // The warnings have to be the same whether the code is only checked or linked as well, and in
    // both cases the build succeeds with its output file in place.
    for (const bool compileOnly : {true, false}) {
        SCOPED_TRACE(compileOnly ? "check" : "link");
        std::string output, errors;
        ASSERT_TRUE(
            m_build.CompileFunctions({a.get(), b.get(), c.get(), d.get()}, nullptr, compileOnly, output, errors))
            << errors;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(output)));
        EXPECT_NE(errors.find("Divide: line 3:  warning: this always stops the macro on the panel"),
                  std::string::npos)
            << errors;
        for (const char* line : {"Either: line 3:  warning: this always stops", "Either: line 5:  warning: this always stops"})
            EXPECT_NE(errors.find(line), std::string::npos) << errors;
        EXPECT_NE(errors.find("Constant: line 1:  warning: division by zero"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("Fine"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
    }
}

// An error in an included file (here the device header) keeps its text and
// names that file; the chain of includes and the compiler's notes stay, and
// nothing is put on a line above the user's code.
TEST_F(MacroToolChain, AnErrorInAnIncludedFileKeepsItsText)
{
    m_build.deviceHeader = [] { return std::string("int bad bad;\r\n"); };
    auto a = Func("A", "PSW[1] = undefined_name;");
    std::string output, errors;
    EXPECT_FALSE(m_build.CompileFunctions({a.get()}, nullptr, true, output, errors));
    EXPECT_NE(errors.find("In file included from the macros' source"), std::string::npos) << errors;
    // The search minds case, so "the macros' source" in the line above does not match; a build
    // folder or source name such as Mac1A2B.c would.
    EXPECT_EQ(errors.find("Mac"), std::string::npos) << "no file of the build folder: " << errors;
    EXPECT_NE(errors.find("Device.h(1): error: expected"), std::string::npos) << errors;
    EXPECT_NE(errors.find("A: line 1:  'undefined_name' undeclared"), std::string::npos) << errors;
    EXPECT_NE(errors.find("A: line 1:  note: each undeclared identifier"), std::string::npos) << errors;
    // A line number of 0 or below would come from taking the code's starting line away from a
    // message that belongs above it.
    EXPECT_EQ(errors.find(": line -"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(": line 0"), std::string::npos) << errors;
    for (const std::string& line : CWinText::Lines(errors))
        EXPECT_FALSE(line.empty() || line.back() == ':' || line.back() == ' ') << "an entry without its text: " << errors;
}

// Code that does not fit in the panel's macro memory is named by the region
// with what it needs and what the region holds, not by a file of the build.
TEST_F(MacroToolChain, CodeThatDoesNotFitNamesTheRegionAndBothSizes)
{
    // The region holds 256 bytes while the table alone needs 2048. The table is indexed with a
    // value known only at run time, so it cannot be folded into a constant and has to be in the
    // image.
    m_build.SetMemoryLayout(0x00080000, 256, 0x40000000, 0x8000, 0x000A0000);
    auto a = Func("Big", "static const char table[2048] = {1, 2, 3};\r\nPSW[1] = table[PSW[2]];");
    std::string output, errors;
    EXPECT_FALSE(m_build.CompileFunctions({a.get()}, nullptr, false, output, errors));
    const QRegularExpressionMatch m =
        QRegularExpression("The macro code and constants do not fit in the panel's region FLASH: they need ([0-9]+) "
                           "bytes, the region holds 256 bytes\\.")
            .match(QString::fromStdString(errors));
    ASSERT_TRUE(m.hasMatch()) << errors;
    // The size needed covers the code as well as the table, so it must be more than 2048. The
    // checks after it make sure that neither the linker's section name nor the image file of the
    // build gets into the text.
    EXPECT_GT(m.captured(1).toInt(), 2048) << errors;
    EXPECT_EQ(errors.find("BOOT_Code"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(".axf"), std::string::npos) << errors;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output)));
}

// The C library's allocator and the conversions that use it link into the
// image (the macro library gives them their heap); the image runs them in
// the emulator test (tests/emu/macros/Heap.c).
TEST_F(MacroToolChain, TheCLibrarysAllocatorLinks)
{
    // This must be a full link: a routine missing beneath the allocator would first show there, as
    // an undefined reference.
    m_build.SetMemoryLayout(0x00080000, 0x00020000, 0x40000000, 0x8000, 0x000A0000);
    auto a = Func("Convert", "char* text = strdup(\"2.5\");\r\nWORD* words = (WORD*)calloc(4, sizeof(WORD));\r\n"
                             "PSW[1] = (WORD)(atof(text) * 2.0);\r\nfree(words);\r\nfree(malloc(8));\r\nfree(text);");
    std::string output, errors;
    EXPECT_TRUE(m_build.CompileFunctions({a.get()}, nullptr, false, output, errors)) << errors;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(output)));
    EXPECT_EQ(errors.find("undefined"), std::string::npos) << errors;
}

// A tool chain that does not come back is stopped at the time limit and the
// build fails with a message saying so; nothing it started is left.
TEST(MacroToolChainTime, ATimeOutFailsTheBuild)
{
    QTemporaryDir tool, work;
    ASSERT_TRUE(tool.isValid() && work.isValid());
    QFile driver(tool.path() + "/CallFunc");
    ASSERT_TRUE(driver.open(QIODevice::WriteOnly));
    // A driver that starts a helper of its own and waits for it.
    driver.write("#!/bin/sh\nsleep 20 &\necho $! > helper.pid\nwait\n");
    // Closing writes the script out and is needed before it is started, as Linux refuses to
    // execute a file that is still open for writing.
    driver.close();
    driver.setPermissions(driver.permissions() | QFileDevice::ExeOwner);
    CMacroBuildTool build;
    build.SetToolFolder(tool.path().toStdString());
    build.SetWorkFolder(work.path().toStdString());
    build.deviceHeader = [] { return std::string(); };
    // The helper sleeps for 20 seconds and the limit is 300 ms. The bound of 10 seconds further
    // down lies between the two: wide enough for a slow machine, yet too short for a build that
    // waited for the helper to end.
    build.timeoutMs = 300;
    auto a = Func("A", "PSW[1] = 1;");
    std::string output, errors;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(build.CompileFunctions({a.get()}, nullptr, false, output, errors));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_NE(errors.find("did not finish within 300 ms and was stopped."), std::string::npos) << errors;
    // The driver runs in the work folder, so its relative helper.pid is found there. A text that
    // is no number would give 0, which the check below rejects before the number is used in a
    // path.
    QFile pid(work.path() + "/helper.pid");
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const int helper = pid.readAll().trimmed().toInt();
    ASSERT_GT(helper, 0);
    // Gone, or ended and waiting to be collected.
    QFile stat(QString("/proc/%1/stat").arg(helper));
    // The stat line reads like "1234 (sleep) Z 1 ...". The program name in brackets may itself
    // hold brackets or spaces, so the state is taken two characters after the last closing one. A
    // missing file gives empty bytes, which means the process is gone.
    const QByteArray state = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
    EXPECT_TRUE(state.isEmpty() || state.mid(state.lastIndexOf(')') + 2, 1) == "Z") << "the helper runs on: "
                                                                                   << state.toStdString();
}

} // namespace
