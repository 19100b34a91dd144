#pragma once

#include "model/DeviceFrameIndex.h"
#include "model/DeviceInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteWriter;
class IDeviceDownloadLibrary;
class IDeviceSpecLibrary;

// Base of every device outside the panel: a description below "Device" with
// the device's two libraries (specification and download) and its poll
// frames while a screen compiles.
class CDeviceOut : public CDeviceInfo
{
public:
    CDeviceOut();
    ~CDeviceOut() override;

    // "%s%s\%s.ini": the ini file named after the device folder.
    std::string GetIniPath() const override;
    // "%s\%s\%s.sys": the firmware name twice below the program folder; the
    // firmware name is [descript] "FirmwareName", or the folder name.
    std::string GetSysFile() const override;
    std::string GetCustomSection() const override { return "Device_Name"; }
    const char* GetRootFolder() const override { return "Device"; }
    virtual bool IsUsed() const { return !GetName().empty(); }

    // Flags bit 0: load the download library; bit 1: the PC simulation
    // build's keys. The specification library is always loaded. False when
    // the device has no name. A library the installation names but this
    // program does not carry stays unloaded.
    bool LoadDeviceLibraries(int flags);
    // The library file a key of [descript] names: the program folder and the
    // key's value, or the default file in the device's folder when empty.
    std::string ResolveLibraryFile(bool download, bool pcSimulation) const;
    // The rules block of the device; false without a specification library.
    bool DownRules(std::vector<uint8_t>& block);
    // Ends the rules block's use and the specification library's context.
    bool DeleteData();
    // Unloads the specification library; true when one was loaded.
    bool FreeSpecLibrary();
    void FreeDownloadLibrary();
    bool IsSpecLibraryLoaded() const { return m_specLibrary != nullptr; }
    bool IsDownloadLibraryLoaded() const { return m_downloadLibrary != nullptr; }

    // The frame of a read variable's station and area, created when missing.
    CDeviceFrame* AddAddressToFrames(int virtualStation, int station, int objectType);
    // Has the download library form the frames; without one nothing is formed.
    void FrameForm();
    // 9 bytes per formed item. A device without a download library
    // contributes no items: its table is the bare count 0.
    int GetFramesSize() const;
    // The bytes WriteFrames writes: the u16 count and the items.
    int GetPollTableSize() const { return 2 + GetFramesSize(); }
    // The device's poll table: u16 item count, then per item the virtual
    // station, station and object type (one byte each) and its three u16s.
    void WriteFrames(CByteWriter& w) const;
    void ClearFrames() { m_frames.Clear(); }
    // A read variable's 4-byte poll reference. Without a download library
    // the 4 bytes are written as zeros, so the record keeps its size.
    void DownUnit(CByteWriter& w, int virtualStation, int station, uint8_t objectType, uint16_t part1,
                  uint16_t part2) const;

    const CDeviceFrameIndex& Frames() const { return m_frames; }
    CDeviceFrameIndex& Frames() { return m_frames; }

private:
    // The poll table never lists more items than its u16 count can tell.
    size_t WrittenItemCount() const;

    std::unique_ptr<IDeviceDownloadLibrary> m_downloadLibrary;
    std::unique_ptr<IDeviceSpecLibrary> m_specLibrary;
    CDeviceFrameIndex m_frames;
};
