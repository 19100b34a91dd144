/*
 * Walks a project file's bytes from front to back through one shared cursor, m_r, and turns them
 * into a project. Run checks the header and then either fills m_p, or hands over to TemplateRun,
 * which follows the same layout and keeps a part of it in members of its own. No field carries a
 * tag, so the version number alone tells which bytes are present: a helper called out of file
 * order, or a gate changed on one side, shifts all that follows. What an older file lacks comes
 * from the panel's or device's ini, from the project m_old or from fixed defaults. The first step
 * that fails ends the read with false and a message.
 */
#include "app/ProjectReader.h"

#include "app/DisplayApp.h"
#include "app/PanelIniLoader.h"
#include "app/ProjectFile.h"
#include "app/ProjectSnapshot.h"
#include "app/ScreenReadAhead.h"
#include "compile/ZipProjectFile.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/PanelPortDefaults.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "platform/ByteReader.h"
#include "platform/HeapReserve.h"
#include "platform/IniReadScope.h"
#include "platform/MappedFile.h"
#include "platform/RegularFile.h"
#include "platform/TextCompare.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

// The sections of the project file: header, devices and ports, settings, tables, the tree
// nodes with their screens, and the tail, each read with the gates of its version.

namespace {

// The alarm, print and pick-save leaves built in ReadNodes take these numbers, 65534 down to
// 65532, near the top of the 16-bit range of m_number.
constexpr uint16_t kAlarmScreenNumber = 0xFFFE;
constexpr uint16_t kPrintScreenNumber = 0xFFFD;
constexpr uint16_t kPickSaveScreenNumber = 0xFFFC;
// No panel has more PFW words than a 16-bit register number can reach; a
// larger count is a damaged file, not a table to allocate.
constexpr uint32_t kMaxPfwWords = 65536;

} // namespace

// One length byte, then the text, so at most 255 bytes. Nothing is reported here; the caller tests
// m_r.Ok() after a group of texts.
std::string CProjectReader::Text8()
{
    const unsigned n = m_r.U8();
    return m_r.TextField(n);
}

// Version 1 wrote a one-byte length here, later versions a 32-bit one. The long form can claim up
// to 4 GB, so it is held against the bytes left before any text is read.
std::string CProjectReader::Text32()
{
    const uint32_t n = m_version == 1 ? m_r.U8() : m_r.U32();
    if (!m_r.CanHold(n, 1))
        return {};
    return m_r.TextField(n);
}

// Loads a device record over a device first reset with an empty name. A cursor that ran out counts
// as damage and is tested first; otherwise the device's own message is passed on. A device that
// reports failure without a message is accepted, unlike the panel in Run, where a false result
// ends the read.
bool CProjectReader::Device(CDevicePLC& device, const char* what)
{
    device.Load("");
    const bool loaded = device.LoadFromBuffer(m_r);
    if (!m_r.Ok())
        return Damaged(what);
    if (!loaded && !device.LoadError().empty())
        return Fail(std::string(what) + ": " + device.LoadError());
    return true;
}

// Needs m_hmiIni, which Run sets once the panel is loaded; `base` is the port the defaults are
// laid over.
ComInfo CProjectReader::IniPort(const char* prefix, const ComInfo& base) const
{
    return PanelPortDefaults(prefix, m_hmiIni, base);
}

// The 38-byte form of the slave and expansion ports. The slave port's record
// has always been written whole; older readers took only some of it.
bool CProjectReader::ReadShortPort(ComInfo& port, bool slave)
{
    // The defaults are worked out from the port as it came in, before anything of the record is
    // read. The ten fields (2 + 9 * 4 bytes) are then read whatever the version, which keeps the
    // cursor right; the version decides afterwards which of them count.
    const ComInfo ini = IniPort(slave ? "Com1_" : "Com3_", port);
    ComInfo c = port;
    c.StationNo = m_r.U16();
    c.BaudRate = int32_t(m_r.U32());
    c.DataBits = int32_t(m_r.U32());
    c.Parity = int32_t(m_r.U32());
    c.StopBits = int32_t(m_r.U32());
    const uint32_t waitWord = m_r.U32();
    const int32_t isSend = int32_t(m_r.U32());
    const int32_t exchange = int32_t(m_r.U32());
    const int32_t retry = int32_t(m_r.U32());
    const int32_t reserved = int32_t(m_r.U32());
    if (!m_r.Ok())
        return Damaged("port settings");
    const uint16_t v = m_version;
    // The record gives the wait time 32 bits, of which the low 16 are kept. A file of version 16
    // or older takes the panel's default instead.
    c.WaitTime = v > 16 ? uint16_t(waitWord & 0xFFFF) : ini.WaitTime;
    if (v > 24) {
        c.IsSend = isSend;
        c.Retry = retry;
        // Versions 25 to 36 take IsSend and Retry from the file, but ExchangeWord stays what
        // `port` held on entry. Example: version 30 keeps the caller's ExchangeWord, version 20
        // takes the ini's, version 40 the file's.
        if (v > 36)
            c.ExchangeWord = exchange;
    } else {
        c.IsSend = ini.IsSend;
        c.ExchangeWord = ini.ExchangeWord;
        c.Retry = ini.Retry;
    }
    c.Reserved = v > 26 ? reserved : 0;
    // Assigned at the end, so a record cut short leaves the caller's port as it was.
    port = c;
    return true;
}

// The main port's 36-byte record: unlike the short form, the wait time is 16 bits wide and the
// station number follows it instead of leading the record. The main device must be loaded before,
// because its ini supplies the values an older file lacks.
bool CProjectReader::ReadLongPort(ComInfo& port)
{
    const std::string deviceIni = m_p.devices.g_MainDevice.GetIniPath();
    CDisplayApp& app = DisplayApp();
    ComInfo c = port;
    c.BaudRate = int32_t(m_r.U32());
    c.DataBits = int32_t(m_r.U32());
    c.Parity = int32_t(m_r.U32());
    c.StopBits = int32_t(m_r.U32());
    const uint16_t wait = m_r.U16();
    const uint16_t station = m_r.U16();
    const int32_t isSend = int32_t(m_r.U32());
    const int32_t exchange = int32_t(m_r.U32());
    const int32_t retry = int32_t(m_r.U32());
    const int32_t reserved = int32_t(m_r.U32());
    if (!m_r.Ok())
        return Damaged("main port settings");
    const uint16_t v = m_version;
    // A main device without an ini file gets `def`, so an old file still ends up with usable
    // values, such as 3 retries.
    auto comm = [&](const char* key, int def) {
        return deviceIni.empty() ? def : app.ReadIniInt("Communication", key, def, deviceIni);
    };
    c.WaitTime = v > 16 ? wait : uint16_t(comm("WaitTime", 0));
    c.StationNo = v > 8 ? station : 0;
    if (v > 24) {
        c.IsSend = isSend;
        c.Retry = retry;
        if (v > 36)
            c.ExchangeWord = exchange;
    } else {
        c.IsSend = comm("IsSend", 1);
        c.ExchangeWord = comm("ExchangeWord", 0);
        c.Retry = comm("RetryTime", 3);
    }
    c.Reserved = v > 26 ? reserved : 0;
    port = c;
    return true;
}

// Returns null after reporting the damage itself, so callers just pass the failure on.
std::unique_ptr<CTreeNode> CProjectReader::Node(const char* what)
{
    auto node = std::make_unique<CTreeNode>();
    if (!node->ReadFromBuffer(m_r, m_version)) {
        Damaged(what);
        return nullptr;
    }
    return node;
}

// Reads into the screen the leaf already has; the file holds no node record for these leaves.
// ReadNodes must have built the leaf with its screen first.
bool CProjectReader::Body(CTreeNode& leaf, const char* what)
{
    if (!leaf.m_pic->ReadFromBuffer(m_r, m_version))
        return Damaged(what);
    return true;
}

// Builds a default for each of the ten nodes, then replaces those the file's version holds, in
// file order. After a failure `nodes` may hold a null folder and must not be used.
bool CProjectReader::ReadNodes(SProjectNodes& nodes, const char* alarmName)
{
    const SPanelSettings& panel = m_p.panel;
    auto folder = [] { return std::make_unique<CTreeNode>(); };
    auto leaf = [&](const char* name, uint16_t number) {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = name;
        auto screen = std::make_unique<CPic>();
        screen->m_number = number;
        screen->m_width = panel.g_PanelWidth;
        screen->m_height = panel.g_PanelHeight;
        node->SetScreen(std::move(screen));
        return node;
    };
    // Defaults for versions that lack a part. Example: a version 4 file holds just the four
    // folders of screens and windows, so its alarm, print and pick-save leaves stay the blank ones
    // made here.
    nodes.ScreenFolder = folder();
    nodes.WindowFolder = folder();
    nodes.SystemScreenFolder = folder();
    nodes.SystemWindowFolder = folder();
    nodes.AlarmWindowFolder = folder();
    nodes.PrintWindowFolder = folder();
    nodes.AlarmNode = leaf(alarmName, kAlarmScreenNumber);
    nodes.PrintNode = leaf("Print", kPrintScreenNumber);
    nodes.PickSaveNode = leaf("PickSave", kPickSaveScreenNumber);
    nodes.CommonLayerNode = folder();

    const uint16_t v = m_version;
    // The || chain runs left to right and stops at the first null, which gives both the file order
    // and the early exit.
    if (!(nodes.ScreenFolder = Node("screens")) || !(nodes.WindowFolder = Node("windows"))
        || !(nodes.SystemScreenFolder = Node("system screens")) || !(nodes.SystemWindowFolder = Node("system windows")))
        return false;
    if (v > 4) {
        if (!(nodes.AlarmWindowFolder = Node("alarm windows")) || !Body(*nodes.AlarmNode, "alarm screen"))
            return false;
    }
    if (v > 6) {
        if (!(nodes.PrintWindowFolder = Node("print windows")) || !Body(*nodes.PrintNode, "print screen"))
            return false;
        // Restores the fixed number, whatever number the read left in the screen.
        nodes.PrintNode->m_pic->m_number = kPrintScreenNumber;
    }
    if (v > 7 && !Body(*nodes.PickSaveNode, "PickSave screen"))
        return false;
    // The three special screens take the size in m_p.panel even when the file brought another one.
    // That panel must therefore be loaded before; for a template it is the new project's panel,
    // not the template's.
    for (CTreeNode* special : {nodes.AlarmNode.get(), nodes.PrintNode.get(), nodes.PickSaveNode.get()}) {
        special->m_pic->m_width = panel.g_PanelWidth;
        special->m_pic->m_height = panel.g_PanelHeight;
    }
    if (v > 5) {
        if (!(nodes.CommonLayerNode = Node("common layer")))
            return false;
    } else {
        // Up to version 5 there is no common layer in the file; the project gets an empty screen
        // numbered 0 in its place.
        auto screen = std::make_unique<CPic>();
        screen->m_number = 0;
        nodes.CommonLayerNode->SetScreen(std::move(screen));
    }
    return true;
}

bool CProjectReader::Run()
{
    // The panel's and the devices' descriptions are read key by key, as they were when the read began.
    const CIniReadScope iniReads;
    std::string magic = m_r.String(CProjectFile::kMagicSize);
    if (!m_r.Ok() || magic != std::string(CProjectFile::kMagic, CProjectFile::kMagicSize))
        return Fail("this is not a project file");
    m_version = m_r.U16();
    const uint32_t softwareLength = m_r.U32();
    if (!m_r.Ok() || !m_r.CanHold(softwareLength, 1))
        return Damaged("header");
    const std::string software = m_r.TextField(softwareLength);
    const uint16_t v = m_version;
    // Tested after the program name has been read, so that the message can say which program wrote
    // the file.
    if (v > CProjectFile::kFormatVersion)
        return Fail("the project file was written by a newer version of the program (" + software + ")");
    // The header is common to all modes; from here a template takes its own walk and none of the
    // project steps below run.
    if (m_mode != EReadMode::Project)
        return TemplateRun();

    // Starts from the old project's settings, so a field this version does not hold keeps the old
    // value. The upload password, PFW ranges and multi-panel mode are cleared at once, or an older
    // file would inherit them from another project.
    SProjectSettings s = m_old->settings;
    s.g_UploadPasswordEnabled = 0;
    s.g_UploadPassword = 0;
    s.PfwRanges.clear();
    s.g_MultiPanelMode = 0;
    CDeviceConfig& devices = m_p.devices;
    CDisplayApp& app = DisplayApp();

    s.TemplateVersion = v > 3 ? m_r.U16() : 0;
    // A stored 0 is replaced for two file versions: version 13 gives 6 and version 38 gives 10.
    // Version 14 with a stored 0 keeps 0.
    if (s.TemplateVersion == 0 && v == 13)
        s.TemplateVersion = 6;
    if (s.TemplateVersion == 0 && v == 38)
        s.TemplateVersion = 10;
    if (v > 5)
        m_r.Skip(6); // the template files' versions, which no reader uses

    // Panel and devices. Their names must stay inside the installation's
    // Panel and Device folders.
    const bool panelLoaded = devices.g_Panel.LoadFromBuffer(m_r);
    if (!m_r.Ok())
        return Damaged("panel");
    if (!panelLoaded)
        return Fail("panel: " + devices.g_Panel.LoadError());
    // IniPort and the memory defaults below read from this file, so the read stops here if the
    // installation does not have it.
    m_hmiIni = devices.g_Panel.GetIniPath();
    if (m_hmiIni.empty() || !QFileInfo::exists(QFile::decodeName(m_hmiIni.c_str())))
        return Fail("the panel is invalid in this version");
    if (!Device(devices.g_MainDevice, "main device"))
        return false;
    devices.g_SlaveDevice.Load("");
    if (v > 21 && !Device(devices.g_SlaveDevice, "slave device"))
        return false;
    devices.g_ExpandDevice.Load("");
    if (v > 44 && !Device(devices.g_ExpandDevice, "expansion device"))
        return false;
    // Kept from the old project for files up to version 42; newer ones overwrite both after the
    // device list.
    devices.g_RemoteIp = m_old->devices.g_RemoteIp;
    devices.g_RemotePort = m_old->devices.g_RemotePort;
    if (v > 42) {
        const uint32_t count = m_r.U32();
        // The smallest entry is an id, a name and a 4-byte record length. A count that could not
        // fit even at that size is refused before the loop.
        if (!m_r.CanHold(count, CDeviceNet::kNetIdSize + CDeviceNet::kNetNameSize + 4))
            return Damaged("network devices");
        for (uint32_t i = 0; i < count; ++i) {
            auto net = std::make_unique<CDeviceNet>();
            const bool loaded = net->LoadFromBuffer(m_r);
            if (!m_r.Ok())
                return Damaged("network device " + std::to_string(i));
            if (!loaded)
                return Fail("network device " + std::to_string(i) + ": " + net->LoadError());
            devices.g_NetDevices.push_back(std::move(net));
        }
        devices.g_RemoteIp = m_r.U32();
        devices.g_RemotePort = int(m_r.U32());
    }

    // Font, ports and memory.
    if (v > 11) {
        if (!s.SystemFont.Read(m_r))
            return Damaged("project font");
    } else {
        std::string model = devices.g_Panel.GetDirName();
        // The ini key is the panel's folder name without hyphens: a folder "A-10" gives
        // "A10_SystemFont".
        std::erase(model, '-');
        s.SystemFont = SLogFont::FromIni(app.ProgramFile(app.GetLanguageName() + "\\Note.ini"), model + "_SystemFont");
    }
    // Copies of the old project's ports, which serve as the base for fields the file or the ini
    // leaves open.
    ComInfo slave = *m_old->devices.g_SlaveDevice.GetComInfo();
    ComInfo expand = *m_old->devices.g_ExpandDevice.GetComInfo();
    ComInfo main = *m_old->devices.g_MainDevice.GetComInfo();
    SMemoryLayout& memory = s.MemoryLayout;
    // The panel's own layout comes first; the file then overwrites as much of it as its version
    // holds.
    memory.PFW_Number = uint32_t(PanelIni("PFW_Number", 1024));
    memory.PSW_Visible = uint32_t(PanelIni("PSW_Visible", 1024));
    memory.PSW_Invisible = uint32_t(PanelIni("PSW_Invisible", 1024));
    memory.CACHE_Number = uint32_t(PanelIni("CACHE_Number", 1));
    memory.PSB_Size = uint32_t(PanelIni("PSB_Size", 1024));
    if (v > 6) {
        if (!ReadShortPort(slave, true))
            return false;
        if (v > 44) {
            if (!ReadShortPort(expand, false))
                return false;
        } else {
            expand = IniPort("Com3_", expand);
        }
        // Three layouts follow: from version 36 five 32-bit words (20 bytes), from 28 to 35 one
        // 32-bit and three 16-bit words plus 2 unused bytes (12 bytes), from 7 to 27 just the PFW
        // count. In the last two PSB_Size stays the panel's. TemplateRun skips by the same sizes,
        // so the two must change together.
        if (v > 35) {
            memory.PFW_Number = m_r.U32();
            memory.PSW_Visible = m_r.U32();
            memory.PSW_Invisible = m_r.U32();
            memory.CACHE_Number = m_r.U32();
            memory.PSB_Size = m_r.U32();
        } else if (v > 27) {
            memory.PFW_Number = m_r.U32();
            memory.PSW_Visible = m_r.U16();
            memory.PSW_Invisible = m_r.U16();
            memory.CACHE_Number = m_r.U16();
            m_r.Skip(2);
        } else {
            memory.PFW_Number = m_r.U32();
        }
        if (!m_r.Ok())
            return Damaged("memory layout");
    } else {
        slave = IniPort("Com1_", slave);
        expand = IniPort("Com3_", expand);
    }
    if (memory.PFW_Number > kMaxPfwWords)
        return Fail("the project file is damaged (a memory layout of " + std::to_string(memory.PFW_Number)
                    + " PFW words)");
    // The panel's highest register and bit numbers are ints.
    if (uint64_t(memory.PSW_Visible) + memory.PSW_Invisible > uint64_t(std::numeric_limits<int>::max())
        || memory.PSB_Size > uint32_t(std::numeric_limits<int>::max()))
        return Fail("the project file is damaged (a memory layout of " + std::to_string(memory.PSW_Visible) + " + "
                    + std::to_string(memory.PSW_Invisible) + " PSW words and " + std::to_string(memory.PSB_Size)
                    + " PSB bits)");
    // The highest number is the count less one: 1024 visible and 1024 invisible words give 2047,
    // none at all gives -1. The check above adds in 64 bits, as two large 32-bit counts could wrap
    // to a small sum and pass.
    devices.g_Panel.SetRegMaxNumber(int(memory.PSW_Visible + memory.PSW_Invisible) - 1);
    devices.g_Panel.SetBitMaxNumber(int(memory.PSB_Size) - 1);
    // Sized from the layout and zeroed; up to version 9 the words are not in the file and stay 0.
    s.PfwWordTable.assign(memory.PFW_Number, 0);
    if (v > 9) {
        if (!m_r.CanHold(memory.PFW_Number, 2))
            return Damaged("PFW words");
        for (uint16_t& word : s.PfwWordTable)
            word = m_r.U16();
    }
    // A panel without a width or height is loaded all the same; the main
    // frame tells the user when it shows the project.
    CPanelIniLoader::LoadPanelIni(m_hmiIni, m_p.panel);
    DisplayApp().PanelChanged();

    // System settings.
    s.g_SysHeadWord = m_r.U32();
    // Files up to version 29 hold three of the nine words; the other six keep the old project's
    // values.
    for (size_t i = 0; i < (v > 29 ? 9u : 3u); ++i)
        s.g_SysParamWords[i] = m_r.U32();
    s.g_SysShortA = m_r.U16();
    s.g_SysShortB = m_r.U16();
    const uint32_t background = m_r.U32();
    s.g_ConvertStatePictures = v > 29 ? m_r.U32() : 1;
    const uint32_t undo = v > 35 ? m_r.U32() : 1;
    s.g_SysOptionFlag = v > 37 ? m_r.U32() : 0;
    s.g_SysShortC = v > 37 ? m_r.U32() : 10;
    s.g_ImageFeatureFlag = v > 45 ? m_r.U32() : 0;
    s.g_ReservedSetting = v > 45 ? m_r.U32() : 0;
    if (!m_r.Ok())
        return Damaged("system settings");
    // The main port's record lies here, behind the system settings, and not with the other two
    // ports.
    if (!ReadLongPort(main))
        return false;

    s.g_ProjectName = Text8();
    s.g_ProjectTextB = Text8();
    s.g_ProjectTextC = Text32();
    if (v > 33) {
        // Versions 34 to 45 have 4 more bytes in front of the two upload words.
        if (v < 46)
            m_r.Skip(4);
        s.g_UploadPasswordEnabled = m_r.U32();
        s.g_UploadPassword = m_r.U32();
    }
    if (!m_r.Ok())
        return Damaged("project texts");

    // The panel's settings and ports take effect before the screens are read:
    // their units fit themselves to the devices and take the panel's size.
    m_p.panel.g_ProjectBackground = background;
    m_p.undoEnabled = undo != 0;
    devices.g_SlaveDevice.SetComInfo(slave);
    devices.g_MainDevice.SetComInfo(main);
    devices.g_ExpandDevice.SetComInfo(expand);
    m_p.settings = s;

    // The screens are most of the file: helper threads read ahead. A mapped
    // file's pages are given back behind the readers, also when the reader
    // reads alone.
    std::optional<CScreenReadAhead> ahead;
    // Declared after `ahead` so that, on an early return, it is destroyed first: it holds a
    // pointer to that object. The two resets below keep the same order.
    std::optional<CScreenReadAheadScope> aheadScope;
    if (m_mode == EReadMode::Project)
        if (const int helpers = CScreenReadAhead::HelpersFor(m_r.Remaining());
            helpers > 0 || CMappedFile::IsMapped(m_r.Data(), m_r.Size())) {
            ahead.emplace(m_r.Data(), m_r.Size(), m_r.Pos(), m_version, m_p, helpers);
            aheadScope.emplace(&*ahead);
        }
    if (!ReadNodes(m_p.nodes, "Alarm Screen"))
        return false;
    aheadScope.reset();
    ahead.reset();
    return ReadTail(m_p.settings);
}

// For records that begin with their length. The length is signed; a negative one must be refused,
// since the cast to size_t would turn it into a huge skip.
bool CProjectReader::SkipRecord(const char* what)
{
    const int32_t n = m_r.I32();
    if (!m_r.Ok() || n < 0 || !m_r.CanHold(uint64_t(n), 1))
        return Damaged(what);
    m_r.Skip(size_t(n));
    return true;
}

// The panel and device records by their lengths; the template's main device
// name is kept to decide whether its screens must be fitted to the new one.
bool CProjectReader::SkipDevices()
{
    // Same order and gates as in Run. The expansion device comes before the network devices
    // although its gate, 44, is the higher one, so the blocks cannot be sorted by version.
    const uint16_t v = m_version;
    if (!SkipRecord("panel"))
        return false;
    const int32_t n = m_r.I32();
    if (!m_r.Ok() || n < 0 || !m_r.CanHold(uint64_t(n), 1))
        return Damaged("main device");
    m_templateMainDevice = m_r.TextField(size_t(n));
    if (v > 21 && !SkipRecord("slave device"))
        return false;
    if (v > 44 && !SkipRecord("expansion device"))
        return false;
    if (v > 42) {
        const uint32_t count = m_r.U32();
        if (!m_r.CanHold(count, CDeviceNet::kNetIdSize + CDeviceNet::kNetNameSize + 4))
            return Damaged("network devices");
        for (uint32_t i = 0; i < count; ++i) {
            // The id and name have no length of their own. If the file ends within them, the check
            // in SkipRecord finds it.
            m_r.Skip(CDeviceNet::kNetIdSize + CDeviceNet::kNetNameSize);
            if (!SkipRecord("network device"))
                return false;
        }
        m_r.Skip(8); // remote address and port
    }
    return m_r.Ok() || Damaged("network devices");
}

// The template project of a new project and the system folders of a panel
// change: the same walk as the project reader, taking only the system
// settings, the PFW words, the screens and windows, the PFW ranges, the
// multi-panel settings and the macros. The devices, ports, font, background
// colour, texts and upload words stay the new project's.
bool CProjectReader::TemplateRun()
{
    const uint16_t v = m_version;
    const bool take = m_mode == EReadMode::Template;
    SProjectSettings& s = m_settings;
    // m_p.settings must already be the new project's: it is the base for what the template lacks.
    // Settings, nodes, PFW words and the undo switch go to the reader's own members, leaving those
    // of m_p alone; the macros are the exception, as ReadTail loads them into the manager of m_p.
    s = m_p.settings;
    s.TemplateVersion = v > 3 ? m_r.U16() : 0;
    if (s.TemplateVersion == 0 && v == 13)
        s.TemplateVersion = 6;
    if (s.TemplateVersion == 0 && v == 38)
        s.TemplateVersion = 10;
    if (v > 5)
        m_r.Skip(6);
    if (!m_r.Ok())
        return Damaged("header");
    if (!SkipDevices())
        return false;

    if (v > 11)
        m_r.Skip(SLogFont::kSize);
    // A template without a memory layout has as many PFW words as the panel.
    uint32_t pfwNumber = s.MemoryLayout.PFW_Number;
    if (v > 6) {
        m_r.Skip(CProjectFile::kShortPortSize);
        if (v > 44)
            m_r.Skip(CProjectFile::kShortPortSize);
        // The template's count sizes m_templatePfwWords alone; the new project's memory layout
        // keeps its own.
        pfwNumber = m_r.U32();
        if (v > 35)
            m_r.Skip(16);
        else if (v > 27)
            m_r.Skip(8);
    }
    if (!m_r.Ok())
        return Damaged("memory layout");
    if (pfwNumber > kMaxPfwWords)
        return Fail("the template project is damaged (a memory layout of " + std::to_string(pfwNumber)
                    + " PFW words)");
    m_templatePfwWords.assign(pfwNumber, 0);
    if (v > 9) {
        if (!m_r.CanHold(pfwNumber, 2))
            return Damaged("PFW words");
        for (uint16_t& word : m_templatePfwWords)
            word = m_r.U16();
    }

    // System settings (the background colour is the new project's).
    s.g_SysHeadWord = m_r.U32();
    for (size_t i = 0; i < (v > 29 ? 9u : 3u); ++i)
        s.g_SysParamWords[i] = m_r.U32();
    s.g_SysShortA = m_r.U16();
    s.g_SysShortB = m_r.U16();
    m_r.Skip(4);
    s.g_ConvertStatePictures = v > 29 ? m_r.U32() : 1;
    m_undoEnabled = (v > 35 ? m_r.U32() : 1) != 0;
    s.g_SysOptionFlag = v > 37 ? m_r.U32() : 0;
    s.g_SysShortC = v > 37 ? m_r.U32() : 10;
    // Older templates leave these two as the new project has them, where Run sets them to 0.
    if (v > 45) {
        s.g_ImageFeatureFlag = m_r.U32();
        s.g_ReservedSetting = m_r.U32();
    }
    m_r.Skip(CProjectFile::kLongPortSize);
    if (!m_r.Ok())
        return Damaged("system settings");
    // Read for their lengths and dropped: the cursor has to get past the three texts.
    Text8();
    Text8();
    Text32();
    // The two upload words, with the 4 extra bytes that versions before 46 have in front of them.
    if (v > 33)
        m_r.Skip(v < 46 ? 12 : 8);
    if (!m_r.Ok())
        return Damaged("project texts");
    s.g_UploadPasswordEnabled = 0;
    s.g_UploadPassword = 0;

    // A panel change ends with the system folders; the template's tail and macros are not read
    // then.
    if (!take)
        return ReadSystemFolders();
    if (!ReadNodes(m_nodes, "Alarm"))
        return false;
    // ReadTail appends to the list, and up to version 31 does not touch it, so the new project's
    // copied ranges have to go first.
    s.PfwRanges.clear();
    return ReadTail(s);
}

// Only the system screen and window folders: the two folders before them are
// read and dropped, nothing after them is read.
bool CProjectReader::ReadSystemFolders()
{
    if (!Node("screens") || !Node("windows"))
        return false;
    m_nodes.SystemScreenFolder = Node("system screens");
    if (!m_nodes.SystemScreenFolder)
        return false;
    m_nodes.SystemWindowFolder = Node("system windows");
    return m_nodes.SystemWindowFolder != nullptr;
}

// The PFW ranges, the multi-panel settings and the macro section.
bool CProjectReader::ReadTail(SProjectSettings& out)
{
    // Serves both walks: `out` is m_p.settings for a project and m_settings for a template. Its
    // PfwRanges must be empty on entry.
    const uint16_t v = m_version;
    if (v > 31) {
        const uint32_t count = m_r.U32();
        // A range takes at least 8 bytes, its two bounds, so a false count is refused before
        // memory is reserved for it.
        if (!m_r.CanHold(count, 8))
            return Damaged("PFW ranges");
        out.PfwRanges.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            PfwRange range;
            range.first = m_r.U32();
            range.last = m_r.U32();
            if (!m_r.Ok())
                return Damaged("PFW range " + std::to_string(i));
            if (range.last < range.first)
                return Fail("the project file is damaged (PFW range " + std::to_string(i) + " ends before it begins)");
            // Both bounds belong to the range: 10 to 12 gives 3 values, 6 bytes in the file. The
            // sum is done in 64 bits because 0 to 0xFFFFFFFF would wrap to 0 in 32. The order
            // check before it keeps the subtraction from going below zero, and the size check
            // after it comes before the memory is taken.
            const uint64_t values = uint64_t(range.last) - range.first + 1;
            if (!m_r.CanHold(values, 2))
                return Damaged("PFW range " + std::to_string(i));
            range.values.resize(size_t(values));
            for (uint16_t& value : range.values)
                value = m_r.U16();
            out.PfwRanges.push_back(std::move(range));
        }
    }
    if (v > 32) {
        out.g_MultiPanelMode = m_r.U32();
        out.g_MultiPanelStations = Text32();
        if (!m_r.Ok())
            return Damaged("multi-panel settings");
    }
    // Up to version 43 the file has no macro section, and a project without a macro manager is
    // then no error. From version 44 a missing manager is reported like a damaged section.
    CMacroManager* macros = MacroManagerOf(m_p);
    if (v > 43 && (!macros || !macros->LoadFromBuffer(m_r)))
        return Damaged("macro functions");
    return true;
}
