#pragma once

#include "app/DisplayApp.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "platform/IniStore.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

// A small installation written into a temporary folder, made the program
// folder of the application services for the test's lifetime.
class CTempInstall
{
public:
    explicit CTempInstall(std::string root = {})
    {
        ResetDeviceState();
        ResetDisplayAppState();
        ResetEditorSettings();
        CIniStore::Clear();
        DisplayAppState().exeDir = root.empty() ? m_dir.path().toStdString() : root;
    }
    ~CTempInstall()
    {
        ResetDeviceState();
        ResetDisplayAppState();
        ResetEditorSettings();
        CIniStore::Clear();
    }

    std::string Root() const { return m_dir.path().toStdString(); }
    static void SetUserMode(int mode) { EditorSettings().g_UserMode = mode; }

    // Writes `text` to `relative` ('/' separated) below the root.
    std::string Write(const std::string& relative, const std::string& text)
    {
        const QString path = m_dir.filePath(QString::fromStdString(relative));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path.toStdString();
    }

    // Copies the installation files of the fixture folder `relative` (below
    // tests/fixtures) to the root.
    void CopyFixture(const std::string& relative) { CopyFixtureFolder(relative, m_dir.path()); }

private:
    QTemporaryDir m_dir;
};
