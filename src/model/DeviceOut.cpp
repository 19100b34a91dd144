/*
 * Ties a device to its specification and download libraries and writes the poll data made from its
 * frames. LoadDeviceLibraries resolves the file names from the ini and asks the registry for
 * instances; either may stay null, and the methods that use them then return false, do nothing or
 * write zeros. During a compile, AddAddressToFrames collects the frames, FrameForm lets the
 * download library work on them, and WriteFrames and DownUnit read them, all through m_frames.
 */
#include "model/DeviceOut.h"

#include "model/DeviceLibraryRegistry.h"
#include "model/IDeviceDownloadLibrary.h"
#include "model/IDeviceSpecLibrary.h"
#include "platform/ByteWriter.h"

#include <algorithm>

namespace {
// The library files a device folder holds when its ini names none.
constexpr const char* kDefaultDownloadFile = "DevDown.dll";
constexpr const char* kDefaultSpecFile = "DevSpec.dll";
} // namespace

CDeviceOut::CDeviceOut() = default;

CDeviceOut::~CDeviceOut()
{
    FreeDownloadLibrary();
    if (m_specLibrary)
        m_specLibrary->TerminateLibrary();
}

std::string CDeviceOut::GetIniPath() const
{
    return HostPathInFolder(GetDirName() + ".ini");
}

std::string CDeviceOut::GetSysFile() const
{
    if (GetName().empty())
        return {};
    std::string firmware = ReadDirect("descript", "FirmwareName");
    if (firmware.empty())
        firmware = GetDirName();
    // A firmware name "ABC" gives "\ABC\ABC.sys".
    return HostPathOfName("\\" + firmware + "\\" + firmware + ".sys");
}

std::string CDeviceOut::ResolveLibraryFile(bool download, bool pcSimulation) const
{
    std::string value;
    if (pcSimulation)
        value = ReadDirect("descript", download ? "EmluatorDownLoadDll" : "EmluatorSpecInfoDll");
    // Also reached in a PC simulation whose own key is empty, so the order is simulation key,
    // ordinary key, default file.
    if (value.empty())
        value = ReadDirect("descript", download ? "DownLoadDll" : "SpecInfoDll");
    if (value.empty())
        return GetName() + "\\" + (download ? kDefaultDownloadFile : kDefaultSpecFile);
    return value;
}

bool CDeviceOut::LoadDeviceLibraries(int flags)
{
    if (GetName().empty())
        return false;
    const bool pcSimulation = (flags & 2) != 0;
    const std::string iniPath = GetIniPath();
    // Without bit 0 a download library loaded earlier stays in place.
    if (flags & 1) {
        m_downloadLibrary = CDeviceLibraryRegistry::CreateDownloadLibrary(ResolveLibraryFile(true, pcSimulation));
        if (m_downloadLibrary)
            m_downloadLibrary->InitLibrary(iniPath);
    }
    m_specLibrary = CDeviceLibraryRegistry::CreateSpecLibrary(ResolveLibraryFile(false, pcSimulation));
    if (m_specLibrary)
        m_specLibrary->InitLibrary(iniPath);
    // True even when the registry knew neither file; IsSpecLibraryLoaded and
    // IsDownloadLibraryLoaded tell what was really created.
    return true;
}

bool CDeviceOut::DownRules(std::vector<uint8_t>& block)
{
    // Cleared before the check, so a false return for a missing library leaves no old rules in the
    // block.
    block.clear();
    if (!m_specLibrary)
        return false;
    return m_specLibrary->DownRules(GetIniPath(), block);
}

bool CDeviceOut::DeleteData()
{
    if (!m_specLibrary)
        return false;
    m_specLibrary->DeleteData();
    m_specLibrary->TerminateLibrary();
    return true;
}

bool CDeviceOut::FreeSpecLibrary()
{
    const bool loaded = m_specLibrary != nullptr;
    m_specLibrary.reset();
    return loaded;
}

void CDeviceOut::FreeDownloadLibrary()
{
    if (!m_downloadLibrary)
        return;
    // The library must end its work while the object still exists, hence before the reset.
    m_downloadLibrary->TerminateLibrary();
    m_downloadLibrary.reset();
}

CDeviceFrame* CDeviceOut::AddAddressToFrames(int virtualStation, int station, int objectType)
{
    return m_frames.FindOrAdd(virtualStation, station, objectType);
}

void CDeviceOut::FrameForm()
{
    if (m_downloadLibrary)
        m_downloadLibrary->FrameForm(m_frames);
}

size_t CDeviceOut::WrittenItemCount() const
{
    if (!m_downloadLibrary)
        return 0;
    // With 70000 items only 65535 are counted, the most a u16 can hold. The size and the writer
    // both use this number, so they agree.
    return std::min<size_t>(m_frames.ItemCount(), 0xFFFF);
}

int CDeviceOut::GetFramesSize() const
{
    // An item is three single bytes and three u16s, 3 + 6 = 9 bytes. The largest table, 9 * 65535
    // = 589815, fits an int.
    return static_cast<int>(9 * WrittenItemCount());
}

void CDeviceOut::WriteFrames(CByteWriter& w) const
{
    const size_t count = WrittenItemCount();
    w.U16(static_cast<uint16_t>(count));
    size_t written = 0;
    for (const auto& v : m_frames.Entries())
        for (const auto& s : v.stations)
            for (const auto& o : s.objects)
                for (const SPollItem& item : o.frame->items) {
                    // Stops at the count already written in front; further items would make the
                    // table longer than GetFramesSize reports.
                    if (written == count)
                        return;
                    w.U8(static_cast<uint8_t>(v.virtualStation));
                    w.U8(static_cast<uint8_t>(s.station));
                    w.U8(static_cast<uint8_t>(o.objectType));
                    w.U16(item.a);
                    w.U16(item.b);
                    w.U16(item.c);
                    ++written;
                }
}

void CDeviceOut::DownUnit(CByteWriter& w, int virtualStation, int station, uint8_t objectType, uint16_t part1,
                          uint16_t part2) const
{
    if (!m_downloadLibrary) {
        w.Fill(4);
        return;
    }
    const std::array<uint8_t, 4> ref =
        m_downloadLibrary->DownUnit(m_frames, virtualStation, station, objectType, part1, part2);
    w.Bytes(ref.data(), ref.size());
}
