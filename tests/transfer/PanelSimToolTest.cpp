#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/ByteWriter.h"
#include "transfer/LinkDiscovery.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/LinkTestSupport.h"

using namespace DownloadResults;

namespace {

class PanelSimTool : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        program = QString(KORVINEL_BINARY_DIR) + "/panelsim";
        if (!QFileInfo(program).isExecutable())
            GTEST_SKIP() << "panelsim not built";
    }

    // Starts the tool and returns the first line it prints.
    std::string Start(const QStringList& arguments)
    {
        tool.setProgram(program);
        tool.setArguments(arguments);
        tool.start();
        if (!tool.waitForStarted(30000))
            return {};
        return NextLine();
    }

    std::string NextLine()
    {
        while (!tool.canReadLine())
            if (!tool.waitForReadyRead(30000))
                return {};
        return tool.readLine().trimmed().toStdString();
    }

    void TearDown() override
    {
        // A failed test must not leave the panel running.
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished(30000);
        }
        LinkTest::TearDown();
    }

    std::string Stop()
    {
        tool.terminate();
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0);
        return tool.readAllStandardOutput().toStdString();
    }

    QString program;
    QProcess tool;
};

TEST_F(PanelSimTool, PanelFoundOnThePrintedSerialPort)
{
    const std::string line = Start({"--model", "7", "--refuse", "12:3:1"});
    ASSERT_EQ(line.rfind("serial port (", 0), 0u) << line;
    const std::string port = QString::fromStdString(line).section(": ", 1).toStdString();
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << line;
    QTemporaryDir noDevices;
    Transfer().settings.deviceDir = noDevices.path().toStdString();
    Transfer().settings.extraSerialPaths = {port};
    Transfer().g_DefaultComPort = port;

    ASSERT_EQ(OpenPanelLink(), Done);
    PanelInfo info{};
    ASSERT_EQ(QueryPanelInfo(info), Done);
    EXPECT_EQ(info[0], 7);
    PanelMemoryLayout layout{};
    EXPECT_EQ(QueryMemoryLayout(layout), 131) << "the fault given on the command line";
    EXPECT_EQ(QueryMemoryLayout(layout), Done);
    CloseLink();

    const std::string log = Stop();
    EXPECT_NE(log.find("<- A5 01 FE 5A\n"), std::string::npos) << log;
    EXPECT_NE(log.find("5 requests received"), std::string::npos) << log;
}

TEST_F(PanelSimTool, BadArgumentsAreRefused)
{
    tool.start(program, {"--no-such-option"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
}

// A simulated USB panel is reached through the editor's options: the help and
// the line naming the socket say where the path goes; the path ends the line.
TEST_F(PanelSimTool, TheUsbSocketLineSaysWhereToEnterIt)
{
    tool.start(program, {"--help"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QString help = QString::fromUtf8(tool.readAllStandardError()).simplified();
    EXPECT_TRUE(help.contains("View > Editor Options, page \"Simulation and links\", field \"Simulated USB panel "
                              "socket\""))
        << help.toStdString();

    QTemporaryDir dir;
    const std::string socket = dir.filePath("panel.usb").toStdString();
    const std::string line = Start({"--usb-socket", QString::fromStdString(socket)});
    EXPECT_NE(line.find("View > Editor Options"), std::string::npos) << line;
    EXPECT_NE(line.find("\"Simulated USB panel socket\""), std::string::npos) << line;
    EXPECT_EQ(QString::fromStdString(line).section(": ", 1).toStdString(), socket) << line;
    Stop();
}

// Started without a model, as a newcomer starts it: the first line says which
// field of the editor's options takes the port or socket it prints, and how
// the options are reached; the second which model the panel answers as. A
// link that one installed model fits answers as that model; a serial port,
// which several fit, answers as no installed model and says that a download
// needs the project's model.
TEST_F(PanelSimTool, WithoutAModelItSaysWhereThePortGoesAndWhatItAnswersAs)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath("panel.usb");
    const struct
    {
        const char* kind;
        QStringList arguments;
        const char* lineStart;
        const char* field;
        const char* panel; // the start of the second line
    } cases[] = {
        {"serial", {}, "serial port (", "Further serial ports",
         "panel: model code 1, which no installed model has, so a download to it is refused: start panelsim with "
         "--model and the project's model (RF85-T10, TK30-S5 or TK30-X8)"},
        {"USB", {"--usb-socket", socket}, "usb socket (", "Simulated USB panel socket", "panel: RF85-T10 (model code 41)"},
        {"Windows CE", {"--ce"}, "Windows CE device (", "Windows CE device", "panel: KV85-C7 (model code 51), Windows CE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string where = Start(c.arguments);
        EXPECT_EQ(where.rfind(c.lineStart, 0), 0u) << where;
        EXPECT_NE(where.find("with a screen window open, under View > Editor Options, page \"Simulation and links\", "
                             "field \"" + std::string(c.field) + "\"):"),
                  std::string::npos)
            << where;
        const QString path = QString::fromStdString(where).section(": ", 1);
        EXPECT_EQ(c.arguments.contains("--usb-socket") ? path == socket : path.startsWith("/dev/"), true) << where;
        const std::string panel = NextLine();
        EXPECT_EQ(panel.rfind(c.panel, 0), 0u) << panel;
        Stop();
    }
}

// A download file: the model code byte, then each frame after its length.
Bytes DownloadFileOf(const std::vector<Bytes>& frames)
{
    CByteWriter w;
    w.U8(0x42);
    for (const Bytes& f : frames) {
        w.U32(static_cast<uint32_t>(f.size()));
        w.Bytes(f.data(), f.size());
    }
    return w.Take();
}

// A download file replays when every frame is a request the panel answers;
// the first that is not is named, and the tool ends with 1.
TEST_F(PanelSimTool, ReplayTakesWholeFilesAndNamesTheFirstBadFrame)
{
    const Bytes block = BuildPanelFrame(PanelCommand::MacroBinaryData, Bytes{0, 0, 0, 0, 1, 2, 3});
    Bytes badChecksum = BuildPanelFrame(PanelCommand::EndMacroBinary);
    badChecksum[badChecksum.size() - 2] ^= 0xFF;
    Bytes truncated = DownloadFileOf({BuildPanelFrame(PanelCommand::BeginMacroBinary)});
    truncated.pop_back();
    struct Case
    {
        const char* name;
        Bytes file;
        std::string error; // empty: replays
    };
    const Case cases[] = {
        {"macro frames", DownloadFileOf({BuildPanelFrame(PanelCommand::MacroLayout),
                                         BuildPanelFrame(PanelCommand::BeginMacroBinary), block,
                                         BuildPanelFrame(PanelCommand::EndMacroBinary)}),
         ""},
        {"no frames", Bytes{0x42}, "the download file holds no frames"},
        {"cut inside a frame", truncated, "frame 1: the file ends inside it"},
        {"bad checksum", DownloadFileOf({block, badChecksum}), "frame 2 is not a well-formed request"},
        {"wrong length", DownloadFileOf({BuildPanelFrame(PanelCommand::BeginMacroBinary, Bytes{1})}),
         "frame 1 (command 0x3B) is no request of its command's length"},
        {"unknown command", DownloadFileOf({BuildPanelFrame(0xEE)}),
         "frame 1 (command 0xEE) is no request of its command's length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPanelSimulator panel;
        EXPECT_EQ(panel.Replay(c.file), c.error.empty());
        EXPECT_EQ(panel.Error(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(panel.Contents().macroBinary, (Bytes{1, 2, 3}));
        }
    }

    // The tool says the same and ends with 1.
    QTemporaryDir dir;
    QFile file(dir.filePath("bad.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const Bytes bad = DownloadFileOf({block, badChecksum});
    file.write(reinterpret_cast<const char*>(bad.data()), static_cast<qint64>(bad.size()));
    file.close();
    tool.start(program, {"--replay", file.fileName()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_NE(tool.readAllStandardError().toStdString().find("frame 2 is not a well-formed request"),
              std::string::npos);
}

} // namespace
