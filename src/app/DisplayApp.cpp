/*
 * Provides the application's services: ini values, unit templates, panel colours, project files
 * and program paths. Much of it forwards to specialised classes; its own logic lies in the
 * two-step ini lookup, the unit template format and the choice of paths. Ini paths come from
 * callbacks in the shared g_displayAppState, and without a callback the path is empty and readers
 * fall back to their defaults. Colour calls go to one quantizer, which follows the panel only when
 * PanelChanged() is called.
 */
#include "app/DisplayApp.h"

#include "app/AppState.h"
#include "app/ProjectFile.h"
#include "app/ProjectSnapshot.h"
#include "app/ShellState.h"
#include "compile/ZipProjectFile.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/EditorSettings.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "platform/AppFolders.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/HostPath.h"
#include "platform/IniFile.h"
#include "platform/IniStore.h"
#include "platform/MessageService.h"
#include "platform/FileWriter.h"
#include "platform/RegularFile.h"
#include "platform/WinText.h"

#include <QFile>

#include <cstring>

namespace {

SDisplayAppState g_displayAppState;

// The last number looked up in the ordinary window folder; 61001, for example, is searched in the
// system folder.
constexpr int kLastOrdinaryWindow = 60000;
// Mode of a device notification: refit the station and the address parts.
constexpr int kRefitAll = 3;

std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view def)
{
    // An empty path means that no ini is known, and the default is returned without asking the
    // store.
    return path.empty() ? std::string(def) : CIniStore::ReadString(path, section, key, def);
}

int ReadInt(const std::string& path, std::string_view section, std::string_view key, int def)
{
    return path.empty() ? def : CIniStore::ReadInt(path, section, key, def);
}

std::vector<std::string> ReadLines(const std::string& path, std::string_view section)
{
    return path.empty() ? std::vector<std::string>() : CIniStore::ReadSectionLines(path, section);
}

// The size counts a closing zero byte, as a C buffer would: size 5 cuts "abcdef" to "abcd".
std::string Cut(std::string text, size_t bufferSize)
{
    // Without this test, size - 1 would wrap round to a huge value and nothing would be cut.
    if (bufferSize == 0)
        return {};
    if (text.size() > bufferSize - 1)
        text.resize(bufferSize - 1);
    return text;
}

} // namespace

CDisplayApp::CDisplayApp() : m_quantizer(std::make_unique<CPanelColorQuantizer>()) {}

CDisplayApp::~CDisplayApp() = default;

// Zero and negative numbers also go to the system folder. A missing folder gives null, like an
// unknown number.
CPic* CDisplayApp::FindWindowPic(int number)
{
    SProjectNodes& nodes = ProjectNodes();
    CTreeNode* folder = number >= 1 && number <= kLastOrdinaryWindow ? nodes.WindowFolder.get()
                                                                      : nodes.SystemWindowFolder.get();
    return folder ? folder->FindScreen(number) : nullptr;
}

uint32_t CDisplayApp::GetContrastColor(uint32_t colour) { return m_quantizer->GetContrastColor(colour); }

CMacroManager* CDisplayApp::GetMacroManager() { return ::GetMacroManager(); }

// Compares the whole name with regard to case; a model not listed belongs to family 4.
int CDisplayApp::GetPanelFamily(std::string_view model)
{
    for (const char* name : {"ra85", "PC", "KV85", "RF85", "RE85"})
        if (model == name)
            return 0;
    if (model == "Rb85")
        return 1;
    if (model == "Rc85")
        return 2;
    if (model == "RD85")
        return 3;
    return 4;
}

void CDisplayApp::NotifyDeviceRemoved(int port)
{
    for (CTreeNode* node : ProjectNodes().InFileOrder())
        if (node)
            node->DeviceRemoved(port, kRefitAll);
}

// Looks in two files: the value of the description file serves as the default for the ini itself.
// So a key in the ini wins, then the description file, then `def`.
std::string CDisplayApp::ReadIniString(std::string_view section, std::string_view key, std::string_view def,
                                       const std::string& iniPath, size_t bufferSize)
{
    // The fallback is cut to the standard buffer first, and the result then to the caller's size,
    // so a larger `bufferSize` does not lengthen a value from the description file.
    const std::string fallback =
        Cut(ReadString(DescriptPath(iniPath), section, key, def), kIniBufferSize);
    return Cut(ReadString(iniPath, section, key, fallback), bufferSize);
}

int CDisplayApp::ReadIniInt(std::string_view section, std::string_view key, int def, const std::string& iniPath)
{
    const int fallback = ReadInt(DescriptPath(iniPath), section, key, def);
    return ReadInt(iniPath, section, key, fallback);
}

// Sections are not merged: a single line in the ini hides the whole section of the description
// file.
std::vector<std::string> CDisplayApp::ReadIniSection(std::string_view section, const std::string& iniPath)
{
    std::vector<std::string> lines = ReadLines(iniPath, section);
    if (lines.empty())
        lines = ReadLines(DescriptPath(iniPath), section);
    return lines;
}

void CDisplayApp::ConvertBitmapToPanelColors(QImage& image) { m_quantizer->ConvertBitmapToPanelColors(image); }

uint64_t CDisplayApp::PanelColorsStamp() const { return m_quantizer->Stamp(); }

std::string CDisplayApp::GetLanguageName() const { return AppState().languageName; }

// Copies by writing the unit's record and reading it back, so the copy holds what the record
// carries and shares no sub-units with the original. Device addresses are not refitted here,
// unlike after loading a template.
std::unique_ptr<CUnit> CDisplayApp::CloneUnit(const CUnit& unit, std::string* error)
{
    const std::vector<uint8_t> bytes = SaveUnitToBuffer(unit, error);
    // Empty bytes mean that writing failed; the writer was given `error` to say why.
    if (bytes.empty())
        return nullptr;
    CByteReader r(bytes);
    std::unique_ptr<CUnit> copy = LoadUnitFromBuffer(r);
    if (!copy && error)
        *error = r.Error();
    return copy;
}

std::vector<uint8_t> CDisplayApp::SaveUnitToBuffer(const CUnit& unit, std::string* error)
{
    return CUnitRecord::ToBytes(unit, error);
}

std::unique_ptr<CUnit> CDisplayApp::LoadUnitFromBuffer(CByteReader& r) { return CUnitRecord::Read(r, Factory()); }

// Only gets the bytes of the file, with a size limit; the format is checked in
// UnitFromTemplateBytes().
std::unique_ptr<CUnit> CDisplayApp::LoadUnitTemplateFile(const std::string& path, std::string* error)
{
    // A unit template is one unit of a project: a file larger than a project
    // can be is refused from its size, and a FIFO or a device is no file.
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    std::string why;
    if (path.empty() || !CRegularFile::ReadWhole(path, size_t(kMaxProjectFileSize), bytes, &why, &tooLarge)) {
        if (error)
            *error = path.empty() ? "no file named" : tooLarge ? "the file is larger than a project can be" : why;
        return nullptr;
    }
    return UnitFromTemplateBytes(bytes, error);
}

// Checks the leading magic, reads one unit record and refits its addresses. Bytes without the
// magic also raise a message box, except during read-ahead; a damaged record is reported through
// `error` alone.
std::unique_ptr<CUnit> CDisplayApp::UnitFromTemplateBytes(const std::vector<uint8_t>& bytes, std::string* error)
{
    // The size is tested first, so that memcmp does not read past the end of a short file.
    if (bytes.size() < kUnitTemplateMagicSize ||
        std::memcmp(bytes.data(), kUnitTemplateMagic, kUnitTemplateMagicSize) != 0) {
        if (ReadingAhead()) {
            // A helper reading ahead says nothing: the reader reads this
            // screen itself, and says it.
            ReadAheadRefused() = true;
            if (error)
                *error = "not a unit template file";
            return nullptr;
        }
        std::string text = UnitServices().LoadString(kNotUnitTemplateStringId);
        // Used when the string table has no text for this id.
        if (text.empty())
            text = "The file is not a unit template file.";
        CMessageService::MessageBox(CCodePage::ToQString(text), MB_OK | MB_ICONSTOP);
        if (error)
            *error = kNotUnitTemplateError;
        return nullptr;
    }
    // The reader starts behind the magic, so positions it reports do not count those bytes.
    CByteReader r(bytes.data() + kUnitTemplateMagicSize, bytes.size() - kUnitTemplateMagicSize);
    std::unique_ptr<CUnit> unit = LoadUnitFromBuffer(r);
    if (!unit) {
        if (error) {
            const std::string& reason = r.Error();
            // Tells a cut file from a damaged one by the wording of the reader's message, so a
            // change to that wording changes what is reported here.
            const bool cut = reason.find("end of data") != std::string::npos
                             || reason.find("past the end") != std::string::npos;
            *error = (cut ? "the file ends before its unit record does (" : "its unit record is damaged (") + reason
                     + ")";
        }
        return nullptr;
    }
    // Fits the loaded addresses to the devices of the current project; it runs only once the whole
    // record has been read.
    unit->FixDeviceAddress(kRefitAll);
    return unit;
}

// Counterpart of UnitFromTemplateBytes(). A failed write gives an empty result, never the magic
// alone.
std::vector<uint8_t> CDisplayApp::UnitTemplateBytes(const CUnit& unit, std::string* error)
{
    CByteWriter w;
    w.Bytes(kUnitTemplateMagic, kUnitTemplateMagicSize);
    if (!CUnitRecord::Write(w, unit, error))
        return {};
    return w.Take();
}

bool CDisplayApp::SaveUnitTemplateFile(const std::string& path, const CUnit& unit, std::string* error)
{
    const std::vector<uint8_t> bytes = UnitTemplateBytes(unit, error);
    // A successful result has at least the magic in it, so empty can only mean failure, and no
    // file is written then.
    if (bytes.empty())
        return false;
    return CFileWriter::Save(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          error);
}

std::vector<uint32_t> CDisplayApp::GetPalette() const { return PanelSettings().g_PanelPalette; }

uint8_t CDisplayApp::GetColorBits() const { return static_cast<uint8_t>(PanelSettings().g_ColorBits); }

int CDisplayApp::GetRedBits() const { return PanelSettings().g_RedLength; }

int CDisplayApp::GetGreenBits() const { return PanelSettings().g_GreenLength; }

int CDisplayApp::GetBlueBits() const { return PanelSettings().g_BlueLength; }

// A null pointer gives 0, the same as a colour for which the quantizer returns false.
int CDisplayApp::ToPanelColor(uint32_t* colour) { return colour && m_quantizer->ToPanelColor(*colour) ? 1 : 0; }

void CDisplayApp::QuantizeRgb(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* ri, uint8_t* gi, uint8_t* bi)
{
    // All six pointers are needed; if one is null, nothing is written.
    if (r && g && b && ri && gi && bi)
        m_quantizer->QuantizeRgb(*r, *g, *b, *ri, *gi, *bi);
}

CPanelColorQuantizer& CDisplayApp::ColorQuantizer() { return *m_quantizer; }

// Has to be called after the panel settings change, as the quantizer is handed them only here.
void CDisplayApp::PanelChanged()
{
    m_quantizer->SetPanel(PanelSettings());
    // The buckets are built only for a full palette of 256 colours.
    if (PanelSettings().g_PanelPalette.size() == 256)
        m_quantizer->BuildColorBuckets();
}

void CDisplayApp::ClearColorBuckets() { m_quantizer->ClearColorBuckets(); }

std::string CDisplayApp::GetExeDir() const
{
    // A folder set in the shared state takes precedence over the real program folder.
    return g_displayAppState.exeDir.empty() ? CAppFolders::ProgramDir() : g_displayAppState.exeDir;
}

int CDisplayApp::GetUserMode() const { return EditorSettings().g_UserMode; }

std::vector<std::string> CDisplayApp::MacroFunctionNames() const
{
    std::vector<std::string> names;
    const CMacroManager* macros = ::GetMacroManager();
    // The null test is part of the loop condition, so without a macro manager the list is empty.
    // Null entries are left out, so an index in the list can differ from the manager's.
    for (int i = 0; macros && i < macros->GetCount(); ++i)
        if (const CMacroFunc* func = macros->GetAt(i))
            names.push_back(func->GetName());
    return names;
}

std::vector<uint8_t> CDisplayApp::ProjectToBytes(std::string* error) { return CProjectFile::ToBytes(error); }

bool CDisplayApp::ReadProject(const std::vector<uint8_t>& bytes, std::string* error)
{
    return CProjectFile::Read(bytes, error);
}

std::vector<uint8_t> CDisplayApp::ProjectToBytes(const CProject& project, std::string* error)
{
    return CProjectFile::ToBytes(project, error);
}

std::vector<uint8_t> CDisplayApp::ProjectSettingsBytes(const CProject& project)
{
    return CProjectFile::SettingsBytes(project);
}

std::unique_ptr<CProject> CDisplayApp::SnapshotProject(const CProject& project, std::string* error,
                                                       uint64_t* fileDigest)
{
    return CProjectSnapshot::Take(project, error, fileDigest);
}

bool CDisplayApp::CheckProjectReads(const std::vector<uint8_t>& bytes, std::string* error)
{
    return CProjectFile::Verify(bytes, error);
}

bool CDisplayApp::PeekProjectVersion(const std::string& path, uint16_t& version, std::string& software,
                                     std::string* error)
{
    return CProjectFile::PeekVersion(path, version, software, error);
}

void CDisplayApp::ForgetProjectPath() { ShellState().g_ProjectPath.clear(); }

// The default is 1: a panel whose ini files do not mention the key supports macros.
int CDisplayApp::IsMacroSupported() { return ReadIniInt("Panel", "Support_Macro", 1, GetPanelIniPath()); }

std::string CDisplayApp::GetPanelIniPath() const
{
    return g_displayAppState.panelIniPath ? g_displayAppState.panelIniPath() : std::string();
}

std::string CDisplayApp::GetMainDeviceIniPath() const
{
    return g_displayAppState.mainDeviceIniPath ? g_displayAppState.mainDeviceIniPath() : std::string();
}

// Prefers a file that exists and otherwise returns the place where it would be written. A returned
// path therefore does not prove that the file exists; an empty one means that the name could not
// be mapped at all.
std::string CDisplayApp::ProgramFile(std::string_view stored) const
{
    const std::string root = GetExeDir();
    CHostPath::SResult found = CHostPath::Find(root, stored);
    if (found.Ok())
        return found.path;
    CHostPath::SResult mapped = CHostPath::MapForWrite(root, stored);
    return mapped.Ok() ? mapped.path : std::string();
}

UnitFactory CDisplayApp::Factory() const
{
    // A factory set in the shared state replaces the standard one for every unit read through
    // LoadUnitFromBuffer().
    return g_displayAppState.unitFactory ? g_displayAppState.unitFactory : CUnitFactory::RecordFactory();
}

CDisplayApp& DisplayApp()
{
    static CDisplayApp app;
    return app;
}

SDisplayAppState& DisplayAppState() { return g_displayAppState; }

void ResetDisplayAppState()
{
    g_displayAppState = SDisplayAppState();
    // The quantizer belongs to the application object, not to the state just replaced, so its
    // panel has to be reset separately.
    DisplayApp().ColorQuantizer().SetPanel(PanelFormat());
}
