#pragma once

// The fixture installation of tests/fixtures/app/install, copied to a
// temporary program folder that the test may add unit template files to.

#include "model/ScreenTestSupport.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace apptest {

class InstallTest : public screentest::ScreenTest
{
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(CopyFixtureFolder("app/install", m_dir.path()));
        DisplayAppState().exeDir = Root();
        DisplayAppState().panelIniPath = [this] { return Root() + "/Panel/RA941/hmi.ini"; };
        DisplayAppState().mainDeviceIniPath = [this] { return m_device.empty() ? std::string() : Root() + m_device; };
    }

    std::string Root() const { return m_dir.path().toStdString(); }
    std::string PanelIni() const { return Root() + "/Panel/RA941/hmi.ini"; }
    // The main-port device: a path below the program folder, or none.
    void SetMainDevice(const std::string& relative) { m_device = relative; }

    // Writes a file below the program folder, creating its folders.
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        const QString path = m_dir.filePath(QString::fromStdString(relative));
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }

    // A unit template file: the magic and one record.
    static std::vector<uint8_t> Dvt(const std::vector<uint8_t>& record)
    {
        testunits::ByteBuilder b;
        b.text("DVSHOWTEMP").raw(record);
        return b.b;
    }

    void WriteTemplate(const std::string& relative, const screentest::RectSpec& spec)
    {
        WriteFile(relative, Dvt(screentest::Record(spec)));
    }

private:
    QTemporaryDir m_dir;
    std::string m_device;
};

} // namespace apptest
