// The port transfers try first, as the program starts: the one the user
// chose, else the machine's first serial port, else none; never a Windows
// port name that stands for nothing here.

#include "model/EditorSettings.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "transfer/TransferState.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class DefaultPort : public MainFrameFixture
{
protected:
    void Touch(const QString& name)
    {
        QFile file(m_dev.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dev;
};

TEST_F(DefaultPort, IsTheChosenPortElseTheMachinesFirstElseNone)
{
    const std::string dev = m_dev.path().toStdString();
    struct Case
    {
        const char* name;
        std::vector<QString> devices;
        const char* stored; // null: the option file as the installation gives it
        std::string expected;
    };
    const Case cases[] = {
        {"a new user on a machine without serial ports", {}, nullptr, ""},
        {"a new user", {"ttyUSB3", "ttyACM0"}, nullptr, dev + "/ttyACM0"},
        {"a Windows name from an older file", {"ttyUSB3"}, "COM1", dev + "/ttyUSB3"},
        {"a Windows name and no ports", {}, "COM1", ""},
        {"the user's own port, absent now", {"ttyUSB3"}, "/dev/ttyUSB9", "/dev/ttyUSB9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(m_dev.path()).entryList(QDir::Files))
            QFile::remove(m_dev.filePath(name));
        for (const QString& name : c.devices)
            Touch(name);
        QFile::remove(QString::fromStdString(COptionFile::Path()));
        const std::string option = COptionFile::Path();
        if (c.stored)
            ASSERT_TRUE(CIniStore::WriteString(option, "software", "DefaultComPort", c.stored));
        Transfer().settings.deviceDir = dev;
        StartApp();
        EXPECT_EQ(EditorSettings().g_DefaultComPort, c.expected);
        m_app.reset();
    }
}

} // namespace
