#include "app/ProjectFile.h"

#include "app/DisplayApp.h"
#include "app/PanelIniLoader.h"
#include "app/ProjectReader.h"
#include "app/ProjectSnapshot.h"
#include "app/ScreenReadAhead.h"
#include "compile/PanelGlyphRenderer.h"
#include "compile/ZipProjectFile.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/PanelPortDefaults.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectDisposer.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "platform/ByteReader.h"
#include "platform/ChunkHeap.h"
#include "platform/HeapReserve.h"
#include "platform/MappedFile.h"
#include "platform/PanelFontsAhead.h"
#include "platform/PanelTextFont.h"
#include "platform/RegularFile.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <sys/stat.h>

// Reading the project file with every version gate. A project is read into a
// new project, which is the current project of the reading thread meanwhile
// (units fit their addresses to the devices of the project being read); the
// open project is never touched, so a file that fails at any point leaves it
// as it was. The sections are read by CProjectReader (ProjectReader.cpp).

namespace {

bool LoadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error)
{
    // A file whose size is larger than the largest project is refused from
    // its size, before anything is read.
    bool tooLarge = false;
    if (CRegularFile::ReadWhole(path, size_t(kMaxProjectFileSize), bytes, error, &tooLarge))
        return true;
    if (tooLarge && error)
        *error = path + " is larger than a project file can be";
    return false;
}

bool HasMagic(const uint8_t* data, size_t size, std::string* error)
{
    CByteReader peek(data, size);
    if (peek.String(CProjectFile::kMagicSize) == std::string(CProjectFile::kMagic, CProjectFile::kMagicSize)
        && peek.Ok())
        return true;
    if (error)
        *error = "this is not a project file";
    return false;
}

bool HasMagic(const std::vector<uint8_t>& bytes, std::string* error)
{
    return HasMagic(bytes.data(), bytes.size(), error);
}

// Memory ran out while a project was read: a unit, a picture or a block of
// the file that could not be had.
constexpr const char* kNotEnoughMemory = "there is not enough memory to read the project";

// Runs the reader. Memory running out on the way fails the read as a damaged
// file does, with the reason, instead of ending the program: what was read
// so far goes with the reader.
bool RunReader(CProjectReader& reader, std::string* error)
{
    try {
        if (reader.Run())
            return true;
        if (error)
            *error = reader.Error();
    } catch (const std::bad_alloc&) {
        if (error)
            *error = kNotEnoughMemory;
    }
    return false;
}

} // namespace

std::unique_ptr<CProject> CProjectFile::Read(const std::vector<uint8_t>& bytes, const CProject& old,
                                             std::string* error)
{
    return Read(bytes.data(), bytes.size(), old, error);
}

std::unique_ptr<CProject> CProjectFile::Read(const uint8_t* data, size_t size, const CProject& old,
                                             std::string* error)
{
    // A file that is no project file, or of a newer version, is refused
    // before anything is made.
    if (!HasMagic(data, size, error))
        return nullptr;

    // The units and their parts take a little over twice the file's bytes,
    // in a few hundred thousand small allocations, of which this thread
    // makes those of the screens it reads itself. No more than that: every
    // byte made ready is a page the system clears for a new process, and
    // counts to the open's peak.
    const CHeapReserve reserve(CScreenReadAhead::ReaderHeap(size));
    auto project = std::make_unique<CProject>();
    {
        CCurrentProjectScope scope(*project);
        const CChunkHeapScope chunks;
        bool read = false;
        {
            CByteReader r(data, size);
            CProjectReader reader(r, *project, &old);
            read = RunReader(reader, error);
        }
        // A project that did not read goes while it is the current one, as
        // its units were made.
        if (!read)
            project.reset();
    }
    // The reader gave the colour services the panel being read. They go
    // back to the open project's, read or not: the read project is not open
    // yet, and may never be (an open refused after the read, a question
    // cancelled, a copy for a compile). Whoever makes it the open project
    // tells them (OpenProject).
    DisplayApp().PanelChanged();
    if (!project)
        return nullptr;
    project->fileBytes = size;
    // The time setting stays what it was before: no reader takes it back.
    project->settings.g_SysTimeMs = old.settings.g_SysTimeMs;
    return project;
}

namespace {

// Load's reading, with the helpers and the heap made ready for it; they are
// gone when it returns.
std::unique_ptr<CProject> LoadReady(const std::string& path, const CProject& old, std::string* error)
{
    // The project closed before is freed first: its memory is what this
    // one is read into.
    CProjectDisposer::Wait();
    // The path's bytes as they are (a name need not be UTF-8).
    struct stat info {};
    const size_t size = ::stat(path.c_str(), &info) == 0 && info.st_size > 0 ? size_t(info.st_size) : 0;
    // A file larger than a project can be is refused from its size, before
    // helpers start or memory is set aside for it.
    if (size > size_t(kMaxProjectFileSize)) {
        if (error)
            *error = path + " is larger than a project file can be";
        return nullptr;
    }
    // The helper threads that read screens ahead start while the file is
    // read; the heap is made ready, as Read says, for what the units take.
    const CScreenReadAheadCrew crew(size);
    // The file is read through a mapping, whose pages the readers give back
    // as they pass them: at no time does the open hold the whole file beside
    // the units made of it. What cannot be mapped (not a regular file, say)
    // is read into memory as before, which also says what is wrong with it.
    CMappedFile mapped;
    const bool isMapped = mapped.Map(path, size_t(kMaxProjectFileSize));
    const CHeapReserve reserve((isMapped ? 0 : size) + CScreenReadAhead::ReaderHeap(size), CHeapReserve::kAsWritten);
    if (isMapped) {
        std::unique_ptr<CProject> project = CProjectFile::Read(mapped.Data(), mapped.Size(), old, error);
        if (mapped.Changed() || mapped.Written()) {
            // Another program shortened the file or wrote it while it was
            // read: what was read is not the file.
            if (error)
                *error = path + " was changed by another program while it was read";
            if (project) {
                CCurrentProjectScope scope(*project);
                project.reset();
            }
        }
        return project;
    }
    std::vector<uint8_t> bytes;
    if (!LoadFile(path, bytes, error))
        return nullptr;
    std::unique_ptr<CProject> project = CProjectFile::Read(bytes, old, error);
    // The units were made after the file's bytes, so their block stays in
    // the middle of the heap: an open project holds its units, not the
    // memory of its file.
    CHeapReserve::GiveBack(bytes.data(), bytes.capacity());
    return project;
}

} // namespace

std::unique_ptr<CProject> CProjectFile::Load(const std::string& path, const CProject& old, std::string* error)
{
    std::unique_ptr<CProject> project;
    try {
        project = LoadReady(path, old, error);
    } catch (const std::bad_alloc&) {
        // Memory ran out beside the reading itself (the file's bytes, the
        // helpers): the open is refused as when it ran out in it, and the
        // colour services keep the open project's panel.
        if (error)
            *error = kNotEnoughMemory;
        DisplayApp().PanelChanged();
    }
    // What the reading made ready and did not use, and what the helper
    // threads' heaps hold free, goes back to the system: an open project
    // keeps the memory of its units, not of its reading.
    CHeapReserve::GiveBackFree();
    return project;
}

bool CProjectFile::Verify(const std::vector<uint8_t>& bytes, std::string* error)
{
    return Read(bytes, CurrentProject(), error) != nullptr;
}

void CProjectFile::OpenProject(std::unique_ptr<CProject> project)
{
    SetOpenProject(std::move(project));
    // The colour services take its panel.
    DisplayApp().PanelChanged();
}

bool CProjectFile::Read(const std::vector<uint8_t>& bytes, std::string* error)
{
    std::unique_ptr<CProject> project = Read(bytes, CurrentProject(), error);
    if (!project)
        return false;
    OpenProject(std::move(project));
    return true;
}

void CProjectFile::FindFacesAhead()
{
    CPanelFontsAhead::Start(CPanelGlyphRenderer::KnownFaces() + CPanelTextFont::StandInFaces());
}

bool CProjectFile::Open(const std::string& path, std::string* error)
{
    // The faces project files name are found in the font database, if the
    // program has not yet, while the file is read, instead of by the first
    // text drawn or compiled.
    FindFacesAhead();
    std::unique_ptr<CProject> project = Load(path, CurrentProject(), error);
    if (!project)
        return false;
    // The project open before goes off this thread: its screens are freed
    // on helper threads while the caller goes on with the new one.
    CProjectDisposer::Dispose(CurrentProject().nodes);
    OpenProject(std::move(project));
    return true;
}

bool CProjectFile::ReadTemplate(const std::vector<uint8_t>& bytes, std::string* error)
{
    return ReadTemplate(CurrentProject(), bytes, error);
}

bool CProjectFile::OpenTemplate(const std::string& path, std::string* error)
{
    return OpenTemplate(CurrentProject(), path, error);
}

bool CProjectFile::ReadTemplate(CProject& project, const std::vector<uint8_t>& bytes, std::string* error)
{
    if (!HasMagic(bytes, error))
        return false;
    CCurrentProjectScope scope(project);
    CByteReader r(bytes);
    CProjectReader reader(r, project, nullptr, EReadMode::Template);
    if (!RunReader(reader, error))
        return false;
    SProjectSettings s = std::move(reader.m_settings);
    s.PfwWordTable.assign(s.MemoryLayout.PFW_Number, 0);
    const size_t words = std::min(s.PfwWordTable.size(), reader.m_templatePfwWords.size());
    std::copy_n(reader.m_templatePfwWords.begin(), words, s.PfwWordTable.begin());
    project.settings = std::move(s);
    project.undoEnabled = reader.m_undoEnabled;

    SProjectNodes& nodes = project.nodes;
    SProjectNodes& taken = reader.m_nodes;
    nodes.ScreenFolder = std::move(taken.ScreenFolder);
    nodes.WindowFolder = std::move(taken.WindowFolder);
    nodes.SystemScreenFolder = std::move(taken.SystemScreenFolder);
    nodes.SystemWindowFolder = std::move(taken.SystemWindowFolder);
    nodes.AlarmWindowFolder = std::move(taken.AlarmWindowFolder);
    nodes.AlarmNode = std::move(taken.AlarmNode);
    nodes.PrintWindowFolder = std::move(taken.PrintWindowFolder);
    nodes.PrintNode = std::move(taken.PrintNode);
    nodes.PickSaveNode = std::move(taken.PickSaveNode);
    nodes.CommonLayerNode = std::move(taken.CommonLayerNode);

    // Screens made for another main device get their addresses fitted to the
    // new one: station reset (bit 0), data type and address parts reset (bit 1).
    if (!EqualNoCase(reader.m_templateMainDevice, project.devices.g_MainDevice.RecordPath())) {
        constexpr int kRefitStationAndAddress = 3;
        for (CTreeNode* folder : {nodes.ScreenFolder.get(), nodes.WindowFolder.get(), nodes.SystemScreenFolder.get(),
                                  nodes.SystemWindowFolder.get(), nodes.AlarmWindowFolder.get()})
            if (folder)
                folder->FixDeviceAddress(kRefitStationAndAddress);
    }
    return true;
}

bool CProjectFile::OpenTemplate(CProject& project, const std::string& path, std::string* error)
{
    std::vector<uint8_t> bytes;
    return LoadFile(path, bytes, error) && ReadTemplate(project, bytes, error);
}

bool CProjectFile::LoadSystemFolders(const std::string& path, std::unique_ptr<CTreeNode>& sysScreens,
                                     std::unique_ptr<CTreeNode>& sysWindows, std::string* error)
{
    sysScreens.reset();
    sysWindows.reset();
    std::vector<uint8_t> bytes;
    if (!LoadFile(path, bytes, error) || !HasMagic(bytes, error))
        return false;
    CByteReader r(bytes);
    CProjectReader reader(r, CurrentProject(), nullptr, EReadMode::SystemFolders);
    if (!RunReader(reader, error))
        return false;
    sysScreens = std::move(reader.m_nodes.SystemScreenFolder);
    sysWindows = std::move(reader.m_nodes.SystemWindowFolder);
    return true;
}
