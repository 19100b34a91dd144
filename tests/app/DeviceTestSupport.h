/*
 * Gives device tests a fresh start on shared state and a plain variable address to pass around.
 * Creating the install object resets the device state, application state, editor settings and ini
 * store, then points the program folder at its temporary folder or at a given one; destroying it
 * resets them again. Two such objects must not overlap, since the end of one wipes the state the
 * other relies on. The address keeps its values in public fields that a test sets and reads
 * directly.
 */
#pragma once

#include "app/DisplayApp.h"
#include "model/DeviceAddress.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "platform/IniStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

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
        // Set after the resets so that none of them can undo it. A given root changes only the
        // program folder: Root() and Write() go on using the temporary one.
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

private:
    QTemporaryDir m_dir;
};

// A variable address as the descriptions see it.
class CFakeAddress : public IDeviceAddress
{
public:
    uint8_t unitType = 0;
    uint8_t objectType = 0;
    uint8_t dataType = 1;
    int32_t station = 1;
    std::vector<uint32_t> parts{0};
    int dropped = 0;

    uint8_t GetUnitType() const override { return unitType; }
    uint8_t GetObjectType() const override { return objectType; }
    void SetObjectType(uint8_t t) override { objectType = t; }
    uint8_t GetDataType() const override { return dataType; }
    void SetDataType(uint8_t t) override { dataType = t; }
    int32_t GetStationNO() const override { return station; }
    void SetStationNO(int32_t s) override { station = s; }
    size_t GetPartCount() const override { return parts.size(); }
    uint32_t GetPart(size_t i) const override { return parts[i]; }
    void SetPart(size_t i, uint32_t v) override { parts[i] = v; }
    void AddSubPart() override { parts.push_back(0); }
    void DropSubPart() override
    {
        // Keeps the first part with its value, so {5, 6, 7} becomes {5}. The counter goes up once
        // per call, however many parts were removed.
        parts.resize(1);
        ++dropped;
    }
};
