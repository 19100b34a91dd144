#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteReader;
class CByteWriter;
class CProject;
class CTreeNode;
struct ComInfo;

// The project file (".vxp"): the whole open project in one file. One writer
// serves every path that produces a file (save, autosave, the comparison of
// close, the project source of a download) and one reader every path that
// opens one (open, the command line, an upload).
//
// A project (CProject) is the device configuration (panel, port devices,
// network devices, remote address), the project settings, the ten project
// nodes, the panel display settings and the macro manager. The writer and
// the reader take the project; the forms without one work on the open
// project.
//
// Layout (little-endian, no padding), format version 50:
//   19  magic "dorva_display_file" and its zero byte
//   u16 format version; u32 L, the software version text and its zero
//   u16 template version; 3 x u16 versions of the panel's template files
//   panel record; main, slave, expansion device records
//   u32 N, N network device records; u32 remote address; u32 remote port
//   60  project font; 38 slave port, 38 expansion port settings (short form)
//   20  memory layout; PFW_Number x u16 PFW words
//   system settings (4, 36, 2, 2, 4 background, 6 x 4); 36 main port (long)
//   u8 n name; u8 n second text; u32 n third text; u32, u32 upload words
//   node records of ScreenFolder, WindowFolder, SystemScreenFolder,
//   SystemWindowFolder, AlarmWindowFolder; AlarmNode's screen body;
//   PrintWindowFolder's record; PrintNode's and PickSaveNode's bodies;
//   CommonLayerNode's record
//   u32 R, R PFW ranges; u32 multi-panel mode, u32 n stations text
//   macro section; u32 time setting
// Older versions leave fields out or change their width; the reader follows
// every version gate down to version 1.
class CProjectFile
{
public:
    static constexpr uint16_t kFormatVersion = 50;
    static constexpr size_t kMagicSize = 19;
    static constexpr char kMagic[kMagicSize + 1] = "dorva_display_file";
    static constexpr size_t kShortPortSize = 38;
    static constexpr size_t kLongPortSize = 36;

    // ---- writing ---------------------------------------------------------------
    // Appends the project's file image. False with the reason when
    // something cannot be written (no project, a text too long for its
    // length byte, a unit that cannot be written); the bytes must then be
    // discarded. The project is only read: a compile may write a snapshot
    // on another thread meanwhile.
    static bool Write(const CProject& project, CByteWriter& w, std::string* error = nullptr);
    static std::vector<uint8_t> ToBytes(const CProject& project, std::string* error = nullptr);
    static bool Write(CByteWriter& w, std::string* error = nullptr);
    static std::vector<uint8_t> ToBytes(std::string* error = nullptr);
    // The file image less the node records and the macro section: the
    // devices, ports and settings that a compile is made from besides the
    // screens and the macros, written as the file writes them.
    static std::vector<uint8_t> SettingsBytes(const CProject& project);
    // Writes the project to `path` without ever destroying the only copy:
    // the image is built in memory, written to a temporary file in the
    // target's folder, flushed and renamed over the target. A target of an
    // older format is first copied to "<path without extension>_<its
    // software version>.vxp" (`backup` receives that path). Any failure
    // leaves the old file as it was and says why.
    static bool Save(const CProject& project, const std::string& path, std::string* error = nullptr,
                     std::string* backup = nullptr);
    static bool Save(const std::string& path, std::string* error = nullptr, std::string* backup = nullptr);
    // Save, except that a file which holds exactly the project's bytes
    // already is left alone, its time too (`written` is then false). The
    // project is written once: its bytes are compared with the file's as
    // they are made, and a new file is begun only where they differ.
    static bool SaveChanged(const CProject& project, const std::string& path, bool* written = nullptr,
                            std::string* error = nullptr, std::string* backup = nullptr);
    // SaveChanged for a project whose bytes are made already (Close made
    // them to compare the project with its file): the same file, kept and
    // replaced the same way, without making them again.
    static bool SaveChanged(const std::vector<uint8_t>& bytes, const std::string& path, bool* written = nullptr,
                            std::string* error = nullptr, std::string* backup = nullptr);
    // How many project images this process has written (each Write, whole
    // or failed): what a save costs in making the project's bytes.
    static uint64_t WriteCount();

    // ---- reading ---------------------------------------------------------------
    // The project of a file image, read whole into a new project; null when
    // it cannot be read (not a project file, a newer version, a panel this
    // installation does not have, a name outside the installation, a
    // truncated or damaged image, memory that ran out while it was read,
    // a file another program changed while it was read), and `error` says
    // why. `old` is the project open until now: it is never changed, and
    // fields an older file leaves out (ports, the remote address, settings)
    // keep its values. The colour services have the open project's panel
    // again when they return.
    static std::unique_ptr<CProject> Read(const std::vector<uint8_t>& bytes, const CProject& old,
                                          std::string* error = nullptr);
    static std::unique_ptr<CProject> Read(const uint8_t* data, size_t size, const CProject& old,
                                          std::string* error = nullptr);
    static std::unique_ptr<CProject> Load(const std::string& path, const CProject& old,
                                          std::string* error = nullptr);
    // Whether a file image reads whole as a project; the open project is
    // not changed.
    static bool Verify(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // Replaces the open project by the project of a file image. On failure
    // the open project stays exactly as it was and `error` says why.
    static bool Read(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static bool Open(const std::string& path, std::string* error = nullptr);
    // Makes a project read by the calls above the open project, the colour
    // services following its panel (the reads leave them with the panel of
    // the project open while they read).
    static void OpenProject(std::unique_ptr<CProject> project);
    // Starts finding the faces that project texts name in the font database
    // on a helper thread (CPanelFontsAhead), once per process: the program
    // does it as it starts, while its main window is built; Open does it
    // too, for a process that did not.
    static void FindFacesAhead();

    // ---- the panel's template project ----------------------------------------
    // Gives a new project (created with its panel, devices, nodes and memory
    // layout) what the panel's template project holds: the template version,
    // the system settings, the PFW words, the screens and windows of every
    // folder, the alarm, print and PickSave screens, the common layer, the PFW
    // ranges, the multi-panel settings and the macros. The devices, ports,
    // font, background colour and texts stay the new project's; the upload
    // words are cleared. The PFW table keeps the project's length: the
    // template's words fill it from the start, words beyond it are dropped.
    // When the template was made for another main device, every variable
    // address of the screens and windows is fitted to the new device.
    // A damaged template, or one of a newer version, changes nothing and
    // `error` says why.
    static bool ReadTemplate(CProject& project, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static bool OpenTemplate(CProject& project, const std::string& path, std::string* error = nullptr);
    static bool ReadTemplate(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static bool OpenTemplate(const std::string& path, std::string* error = nullptr);

    // The system screen and window folders of a project file, read with the
    // devices of the open project (a panel change takes them from the panel's
    // template project). False, with both pointers empty, when the file
    // cannot be opened or read.
    static bool LoadSystemFolders(const std::string& path, std::unique_ptr<CTreeNode>& sysScreens,
                                  std::unique_ptr<CTreeNode>& sysWindows, std::string* error = nullptr);

    // The format version and software version text of a project file; false
    // when it cannot be read or is no project file.
    static bool PeekVersion(const std::string& path, uint16_t& version, std::string& software,
                            std::string* error = nullptr);
    // The path an older-format file is copied to before it is overwritten:
    // "<path without extension>_<software>.vxp". Characters that could leave
    // the file's folder or are not allowed in a name become '_'.
    static std::string BackupPath(const std::string& path, const std::string& software);

    // The version of a screen template file: the u16 after its 16-byte
    // magic; 0xFFFF when it cannot be read.
    static uint16_t GetTemplateFileVersion(const std::string& hostPath);

    // The port settings forms.
    static void WriteShortPort(CByteWriter& w, const ComInfo& info);
    static void WriteLongPort(CByteWriter& w, const ComInfo& info);
};
