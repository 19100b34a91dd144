#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "transfer/LinkDiscovery.h"
#include "transfer/PanelCommands.h"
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
    const std::string prefix = "serial port: ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string port = line.substr(prefix.size());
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

} // namespace
