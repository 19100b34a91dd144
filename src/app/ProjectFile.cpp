#include "app/ProjectFile.h"

#include "app/DisplayApp.h"
#include "app/ScreenWriteAhead.h"
#include "compile/ZipProjectFile.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/ByteHandOver.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/ComparingFileWriter.h"
#include "platform/FileName.h"
#include "platform/FileWriter.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>

// Writing the project file, the version peek and the backup copy. The reader
// is in ProjectFileRead.cpp.

namespace {

bool FailProjectFile(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// A text with a one-byte length that counts its zero byte: 254 characters.
bool WriteText8(CByteWriter& w, const std::string& text, const char* what, std::string* error)
{
    if (text.size() > kMaxProjectText)
        return FailProjectFile(error, std::string(what) + " of " + std::to_string(text.size()) + " bytes is longer than the " +
                               std::to_string(kMaxProjectText) +
                               " the project file can hold; shorten it in System Settings (Project page)");
    w.U8(uint8_t(text.size() + 1));
    w.Bytes(text);
    w.U8(0);
    return true;
}

void WriteText32(CByteWriter& w, const std::string& text)
{
    w.U32(uint32_t(text.size() + 1));
    w.Bytes(text);
    w.U8(0);
}

// The versions of the panel's screen, window and alarm-window template
// files, named in its hmi.ini [EtcTempPath].
std::array<uint16_t, 3> TemplateFileVersions(const CProject& project)
{
    std::array<uint16_t, 3> out{0xFFFF, 0xFFFF, 0xFFFF};
    const std::string ini = project.devices.g_Panel.GetIniPath();
    if (ini.empty())
        return out;
    CDisplayApp& app = DisplayApp();
    const char* keys[] = {"Screen", "Window", "AlarmWindowName"};
    for (size_t i = 0; i < out.size(); ++i) {
        const std::string base = app.ReadIniString("EtcTempPath", keys[i], "", ini);
        if (base.empty())
            continue;
        const std::string path = app.ProgramFile(base + ".stp");
        if (!path.empty())
            out[i] = CProjectFile::GetTemplateFileVersion(path);
    }
    return out;
}

std::atomic<uint64_t> g_writeCount{0};

} // namespace

uint64_t CProjectFile::WriteCount() { return g_writeCount.load(); }

void CProjectFile::WriteShortPort(CByteWriter& w, const ComInfo& c)
{
    w.U16(c.StationNo);
    w.U32(uint32_t(c.BaudRate));
    w.U32(uint32_t(c.DataBits));
    w.U32(uint32_t(c.Parity));
    w.U32(uint32_t(c.StopBits));
    w.U32(uint32_t(c.WaitTime) | (uint32_t(c.StationNo) << 16));
    w.U32(uint32_t(c.IsSend));
    w.U32(uint32_t(c.ExchangeWord));
    w.U32(uint32_t(c.Retry));
    w.U32(uint32_t(c.Reserved));
}

void CProjectFile::WriteLongPort(CByteWriter& w, const ComInfo& c)
{
    w.U32(uint32_t(c.BaudRate));
    w.U32(uint32_t(c.DataBits));
    w.U32(uint32_t(c.Parity));
    w.U32(uint32_t(c.StopBits));
    w.U16(c.WaitTime);
    w.U16(c.StationNo);
    w.U32(uint32_t(c.IsSend));
    w.U32(uint32_t(c.ExchangeWord));
    w.U32(uint32_t(c.Retry));
    w.U32(uint32_t(c.Reserved));
}

namespace {

// What comes before the node records: the devices, the ports and the
// settings.
bool WriteHead(const CProject& project, CByteWriter& w, std::string* error)
{
    const SProjectSettings& s = project.settings;
    const CDeviceConfig& devices = project.devices;

    w.Bytes(CProjectFile::kMagic, CProjectFile::kMagicSize);
    w.U16(CProjectFile::kFormatVersion);
    WriteText32(w, SProjectSettings::kSoftwareVersion);
    w.U16(s.TemplateVersion);
    for (uint16_t v : TemplateFileVersions(project))
        w.U16(v);

    devices.g_Panel.Save(w);
    devices.g_MainDevice.Save(w);
    devices.g_SlaveDevice.Save(w);
    devices.g_ExpandDevice.Save(w);
    w.U32(uint32_t(devices.g_NetDevices.size()));
    for (const auto& net : devices.g_NetDevices)
        net->Save(w);
    w.U32(devices.g_RemoteIp);
    w.U32(uint32_t(devices.g_RemotePort));

    s.SystemFont.Write(w);
    CProjectFile::WriteShortPort(w, *devices.g_SlaveDevice.GetComInfo());
    CProjectFile::WriteShortPort(w, *devices.g_ExpandDevice.GetComInfo());
    const SMemoryLayout& m = s.MemoryLayout;
    for (uint32_t v : {m.PFW_Number, m.PSW_Visible, m.PSW_Invisible, m.CACHE_Number, m.PSB_Size})
        w.U32(v);
    // Exactly PFW_Number words, whatever the table holds now.
    for (uint32_t i = 0; i < m.PFW_Number; ++i)
        w.U16(i < s.PfwWordTable.size() ? s.PfwWordTable[i] : 0);

    w.U32(s.g_SysHeadWord);
    for (uint32_t v : s.g_SysParamWords)
        w.U32(v);
    w.U16(s.g_SysShortA);
    w.U16(s.g_SysShortB);
    w.U32(project.panel.g_ProjectBackground);
    w.U32(s.g_ConvertStatePictures);
    w.U32(project.undoEnabled ? 1 : 0);
    w.U32(s.g_SysOptionFlag);
    w.U32(s.g_SysShortC);
    w.U32(s.g_ImageFeatureFlag);
    w.U32(s.g_ReservedSetting);
    CProjectFile::WriteLongPort(w, *devices.g_MainDevice.GetComInfo());

    if (!WriteText8(w, s.g_ProjectName, "the project name", error)
        || !WriteText8(w, s.g_ProjectTextB, "the project's second text", error))
        return false;
    WriteText32(w, s.g_ProjectTextC);
    w.U32(s.g_UploadPasswordEnabled);
    w.U32(s.g_UploadPassword);
    return true;
}

// What follows the node records before the macros: the PFW ranges and the
// multi-panel settings.
bool WriteRangesAndMultiPanel(const CProject& project, CByteWriter& w, std::string* error)
{
    const SProjectSettings& s = project.settings;
    w.U32(uint32_t(s.PfwRanges.size()));
    for (const PfwRange& range : s.PfwRanges) {
        if (range.last < range.first)
            return FailProjectFile(error, "a PFW range ends before it begins");
        w.U32(range.first);
        w.U32(range.last);
        const uint64_t count = uint64_t(range.last) - range.first + 1;
        for (uint64_t i = 0; i < count; ++i)
            w.U16(i < range.values.size() ? range.values[i] : 0);
    }
    w.U32(s.g_MultiPanelMode);
    WriteText32(w, s.g_MultiPanelStations);
    return true;
}

} // namespace

bool CProjectFile::Write(const CProject& project, CByteWriter& w, std::string* error)
{
    g_writeCount.fetch_add(1);
    const SProjectNodes& nodes = project.nodes;
    const std::array<CTreeNode*, 10> order = nodes.InFileOrder();
    for (CTreeNode* node : order)
        if (!node)
            return FailProjectFile(error, "no project is open");
    for (CTreeNode* leaf : {nodes.AlarmNode.get(), nodes.PrintNode.get(), nodes.PickSaveNode.get()})
        if (!leaf->m_pic)
            return FailProjectFile(error, "a special screen of the project is missing");

    if (!WriteHead(project, w, error))
        return false;

    // The screens' records are made on helper threads while the rest is
    // written, where the project is large enough and there are processors
    // to spare; the folders take them in the file's order.
    std::unique_ptr<CScreenWriteAhead> ahead;
    std::optional<CScreenWriteAheadScope> aheadScope;
    if (!w.IsCounting()) {
        ahead = std::make_unique<CScreenWriteAhead>(
            std::vector<const CTreeNode*>{nodes.ScreenFolder.get(), nodes.WindowFolder.get(),
                                          nodes.SystemScreenFolder.get(), nodes.SystemWindowFolder.get(),
                                          nodes.AlarmWindowFolder.get(), nodes.PrintWindowFolder.get(),
                                          nodes.CommonLayerNode.get()},
            CurrentProject(), project.fileBytes);
        const int helpers = CScreenWriteAhead::HelpersFor(ahead->Bytes());
        if (helpers > 0) {
            ahead->Start(helpers);
            aheadScope.emplace(ahead.get());
        } else {
            ahead.reset();
        }
    }
    auto node = [&](const CTreeNode& n) { return n.WriteToBuffer(w, error); };
    auto body = [&](const CTreeNode& n) { return n.m_pic->WriteToBuffer(w, error); };
    if (!node(*nodes.ScreenFolder) || !node(*nodes.WindowFolder) || !node(*nodes.SystemScreenFolder)
        || !node(*nodes.SystemWindowFolder) || !node(*nodes.AlarmWindowFolder) || !body(*nodes.AlarmNode)
        || !node(*nodes.PrintWindowFolder) || !body(*nodes.PrintNode) || !body(*nodes.PickSaveNode)
        || !node(*nodes.CommonLayerNode))
        return false;

    if (!WriteRangesAndMultiPanel(project, w, error))
        return false;
    if (project.macros)
        project.macros->Save(w);
    else
        CMacroManager().Save(w);
    w.U32(project.settings.g_SysTimeMs);
    return true;
}

std::vector<uint8_t> CProjectFile::ToBytes(const CProject& project, std::string* error)
{
    CByteWriter w;
    // About the size of the file the project was read from, with room for
    // what edits added, in one buffer made ready at once: growing it step by
    // step would copy the bytes each time and fault in every new buffer's
    // pages one by one (in a new process that is most of the writing).
    if (project.fileBytes != 0)
        w.Reserve(project.fileBytes + project.fileBytes / 8 + (size_t(64) << 10));
    if (!Write(project, w, error))
        return {};
    return w.Take();
}

std::vector<uint8_t> CProjectFile::SettingsBytes(const CProject& project)
{
    CByteWriter w;
    std::string error;
    // A project whose texts the file cannot hold gives what was written up
    // to them: it cannot be saved either, and its compile compares as made
    // from other settings than any whole one.
    if (WriteHead(project, w, &error) && WriteRangesAndMultiPanel(project, w, &error))
        w.U32(project.settings.g_SysTimeMs);
    return w.Take();
}

bool CProjectFile::Write(CByteWriter& w, std::string* error) { return Write(CurrentProject(), w, error); }

std::vector<uint8_t> CProjectFile::ToBytes(std::string* error) { return ToBytes(CurrentProject(), error); }

// ---- files ------------------------------------------------------------------------

bool CProjectFile::PeekVersion(const std::string& path, uint16_t& version, std::string& software, std::string* error)
{
    // The header and a software version text of a sane length.
    std::vector<uint8_t> bytes;
    std::string why;
    if (!CRegularFile::Read(path, kMagicSize + 2 + 4 + 256, bytes, &why))
        return FailProjectFile(error, why);
    CByteReader r(bytes);
    std::string magic = r.String(kMagicSize);
    if (!r.Ok() || magic != std::string(kMagic, kMagicSize))
        return FailProjectFile(error, path + " is not a project file");
    version = r.U16();
    const uint32_t length = r.U32();
    if (!r.Ok() || !r.CanHold(length, 1))
        return FailProjectFile(error, path + " has a damaged header");
    software = r.TextField(length);
    return true;
}

std::string CProjectFile::BackupPath(const std::string& path, const std::string& software)
{
    std::string base = path;
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.resize(dot);
    // The text comes from the file: it must not name another folder.
    std::string tag = software;
    for (char& c : tag) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>'
            || c == '|')
            c = '_';
    }
    if (tag.find("..") != std::string::npos)
        for (char& c : tag)
            if (c == '.')
                c = '_';
    return base + "_" + tag + ".vxp";
}

bool CProjectFile::Save(const std::string& path, std::string* error, std::string* backup)
{
    return Save(CurrentProject(), path, error, backup);
}

namespace {

// An older file is kept beside the new one, before it is replaced.
bool KeepOlderFile(const std::string& path, std::string* error, std::string* backup)
{
    std::string why;
    if (CFileName::Exists(path)) {
        uint16_t version = 0;
        std::string software;
        if (CProjectFile::PeekVersion(path, version, software) && version < CProjectFile::kFormatVersion) {
            // The older file is kept beside the new one, before it is replaced.
            const std::string copy = CProjectFile::BackupPath(path, software);
            std::vector<uint8_t> content;
            bool tooLarge = false;
            if (!CRegularFile::ReadWhole(path, size_t(kMaxProjectFileSize), content, &why, &tooLarge))
                return FailProjectFile(error, tooLarge ? "cannot keep a copy of " + path + ": it is larger than a project file can be"
                                            : "cannot read " + path + " to keep a copy of it: " + why);
            if (!CFileWriter::Save(copy, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()),
                                &why))
                return FailProjectFile(error, "the copy of the older project file cannot be written: " + why);
            if (backup)
                *backup = copy;
        }
    }
    return true;
}

// Writes the project into `file` in parts as its bytes are made; a project
// that cannot be written, or that outgrows a project file, discards the file.
template <class File>
bool WriteInParts(const CProject& project, File& file, std::string* error)
{
    std::string why;
    CByteWriter w;
    CByteHandOver parts(w, file, CBackgroundFileWriter::kPart);
    if (!CProjectFile::Write(project, w, &why)) {
        file.Discard();
        return FailProjectFile(error, "the project cannot be saved: " + why);
    }
    parts.Rest();
    if (qint64(parts.Size()) > kMaxProjectFileSize) {
        file.Discard();
        return FailProjectFile(error, "the project cannot be saved: it is larger than a project file can be");
    }
    return true;
}

// Hands bytes made already to `file` in the parts a writer would.
void HandOver(const std::vector<uint8_t>& bytes, IByteSink& file)
{
    for (size_t at = 0; at < bytes.size();) {
        const size_t size = std::min(CBackgroundFileWriter::kPart, bytes.size() - at);
        std::vector<uint8_t> part(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + size));
        file.Take(part);
        at += size;
    }
}

} // namespace

bool CProjectFile::Save(const CProject& project, const std::string& path, std::string* error, std::string* backup)
{
    // The bytes go to the new file while the project is written: a part at
    // a time on a thread of the file's own, which starts each on its way to
    // the disk, so that the save is not the writing and then the file, one
    // after the other, and never holds the whole project's bytes at once.
    std::string why;
    CBackgroundFileWriter file(path);
    // A FIFO or a device in the file's place would never take the bytes as a
    // file (or would be replaced by one): refused before anything is read.
    if (!CRegularFile::CanReplace(path, &why) || !file.Open(&why)) {
        // A project that cannot be written says so before the file does.
        const std::vector<uint8_t> bytes = ToBytes(project, &why);
        if (bytes.empty())
            return FailProjectFile(error, "the project cannot be saved: " + why);
        if (qint64(bytes.size()) > kMaxProjectFileSize)
            return FailProjectFile(error, "the project cannot be saved: it is larger than a project file can be");
        if (!CRegularFile::CanReplace(path, &why))
            return FailProjectFile(error, "the project cannot be saved: " + why);
        return FailProjectFile(error, why);
    }
    if (!WriteInParts(project, file, error))
        return false;
    if (!file.Finish(&why))
        return FailProjectFile(error, why);
    if (!KeepOlderFile(path, error, backup))
        return false;
    return file.Commit(error);
}

bool CProjectFile::SaveChanged(const CProject& project, const std::string& path, bool* written, std::string* error,
                               std::string* backup)
{
    if (written)
        *written = false;
    std::string why;
    // What stands in the file's place is no file to compare with: Save says
    // what is wrong.
    if (!CRegularFile::CanReplace(path, &why))
        return Save(project, path, error, backup);
    CComparingFileWriter file(path);
    file.Open();
    if (!WriteInParts(project, file, error))
        return false;
    if (!file.Finish(&why)) {
        // The file changed under the comparison (or could not be read
        // again): the bytes that matched are gone, so the project is
        // written once more, whole.
        if (file.TargetLost()) {
            const bool ok = Save(project, path, error, backup);
            if (written)
                *written = ok;
            return ok;
        }
        return FailProjectFile(error, why);
    }
    if (!file.Changed())
        return true;
    if (!KeepOlderFile(path, error, backup) || !file.Commit(error))
        return false;
    if (written)
        *written = true;
    return true;
}

bool CProjectFile::SaveChanged(const std::vector<uint8_t>& bytes, const std::string& path, bool* written,
                               std::string* error, std::string* backup)
{
    if (written)
        *written = false;
    std::string why;
    if (qint64(bytes.size()) > kMaxProjectFileSize)
        return FailProjectFile(error, "the project cannot be saved: it is larger than a project file can be");
    if (!CRegularFile::CanReplace(path, &why))
        return FailProjectFile(error, "the project cannot be saved: " + why);
    CComparingFileWriter file(path);
    file.Open();
    HandOver(bytes, file);
    if (file.Finish(&why)) {
        if (!file.Changed())
            return true;
        if (!KeepOlderFile(path, error, backup) || !file.Commit(error))
            return false;
    } else {
        if (!file.TargetLost())
            return FailProjectFile(error, why);
        // The file changed under the comparison: the bytes go to a new file
        // whole, as Save writes them.
        CBackgroundFileWriter whole(path);
        if (!whole.Open(&why))
            return FailProjectFile(error, why);
        HandOver(bytes, whole);
        if (!whole.Finish(&why))
            return FailProjectFile(error, why);
        if (!KeepOlderFile(path, error, backup) || !whole.Commit(error))
            return false;
    }
    if (written)
        *written = true;
    return true;
}

uint16_t CProjectFile::GetTemplateFileVersion(const std::string& hostPath)
{
    std::vector<uint8_t> head;
    if (!CRegularFile::Read(hostPath, 18, head) || head.size() < 18)
        return 0xFFFF;
    return uint16_t(head[16] | (head[17] << 8));
}
