/*
 * Answers for the function library from within the program: Load accepts a single library name,
 * HasExport tells which export names are served, and the methods do the work themselves or pass it
 * to CFuncPicture. SetCurrent puts one library in use and connects it to the picture functions,
 * the save-object functions and the source of key names. The pointer it keeps is a plain one, so a
 * library must outlive its time as the current one, or be replaced first.
 */
#include "inhouse/FunctionLibrary.h"

#include "model/AppServices.h"
#include "inhouse/FuncPicture.h"
#include "model/DeviceAddress.h"
#include "model/LibraryName.h"
#include "model/Unit.h"
#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "units/data/KeyNameSource.h"

#include <QRect>

namespace {

// Borrowed, not owned, and null while no library is in use. Only SetCurrent changes it.
const CFunctionLibrary* g_currentFunctions = nullptr;
// The dialog is a static inside the function, so it is built on first use and can be registered
// during start-up whatever the order in which files are initialised.
CFunctionLibrary::ComInfoDialog& ComInfoDialogSlot()
{
    static CFunctionLibrary::ComInfoDialog dialog;
    return dialog;
}

constexpr std::string_view kBuiltInName = "VEXAFUNC";
constexpr std::string_view kExportLanguage = "_GetVexaLanguage@4";
constexpr std::string_view kExportComInfo = "_OnComInfoSet@8";
constexpr std::string_view kExportLoadJpg = "_LoadJPG@8";
constexpr std::string_view kExportLoadDib = "_LoadDib@20";
constexpr std::string_view kExportGetMaxRect = "_GetMaxRect@12";
constexpr std::string_view kExportTransformPixel = "_TransformPixel@16";
constexpr std::string_view kExportLoadKeyComboBox = "_LoadKeyComboBox@8";
constexpr std::string_view kExportLoadAllKeyCode = "_LoadAllKeyCode@4";
constexpr std::string_view kExportFindUnit = "FindUnit";

// One kind of save object with its two export names. words must not be 0, because SaveObjectWords
// returns 0 for a name it does not know.
struct SSaveObjectExport
{
    std::string_view view;
    std::string_view pick;
    int words;
};
constexpr SSaveObjectExport kSaveObjectExports[] = {
    {"_SetRealTrendViewSaveObject@8", "_SetRealTrendPickSaveObject@8", 4},
    {"_SetTimeTrendViewSaveObject@8", "_SetTimeTrendPickSaveObject@8", 6},
    {"_SetHistroyTrendViewSaveObject@8", "_SetHistroyTrendPickSaveObject@8", 6},
    {"_SetHistroyEventViewSaveObject@8", "_SetHistroyEventPickSaveObject@8", 6},
    {"_SetXYTrendViewSaveObject@8", "_SetXYTrendPickSaveObject@8", 4},
    {"_SetHistroyEventExViewSaveObject@8", "_SetHistroyEventExPickSaveObject@8", 8},
};

bool IsPickExport(std::string_view name)
{
    for (const SSaveObjectExport& e : kSaveObjectExports)
        if (e.pick == name)
            return true;
    return false;
}

// The names of a comma-separated list, trimmed, empty entries left out.
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    // start may equal the size, which reads one last, possibly empty entry; end + 1 then lies past
    // the size and ends the loop. The list " F1, ,F2" gives F1 and F2.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string name = list.substr(start, end - start);
        const size_t first = name.find_first_not_of(" \t");
        const size_t last = name.find_last_not_of(" \t");
        // A blank entry has neither a first nor a last character, so testing one of them is
        // enough.
        if (first != std::string::npos)
            names.push_back(name.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

} // namespace

std::unique_ptr<CFunctionLibrary> CFunctionLibrary::Load(const std::string& file, std::string* error)
{
    // The key made from the name is compared, not the name as written. Any other key returns null,
    // with the reason in error if the caller passed one.
    if (CLibraryName::KeyOf(file) != kBuiltInName) {
        if (error)
            *error = "The function library \"" + file +
                     "\" cannot be loaded: this program carries no library of that name. "
                     "Check the entry [Library] \"Function\" of SoftWare.ini in the program folder, "
                     "or install the program again.";
        return nullptr;
    }
    return std::unique_ptr<CFunctionLibrary>(new CFunctionLibrary());
}

// Gives kDefaultFile both when the ini file is not found and when it lacks the entry.
std::string CFunctionLibrary::ConfiguredFile()
{
    const CHostPath::SResult ini = CHostPath::Find(CAppFolders::ProgramDir(), "SoftWare.ini");
    if (!ini.Ok())
        return kDefaultFile;
    return CIniStore::ReadString(ini.path, "Library", "Function", kDefaultFile);
}

bool CFunctionLibrary::HasExport(std::string_view name) const
{
    if (name == kExportLanguage || name == kExportLoadJpg || name == kExportLoadDib || name == kExportGetMaxRect ||
        name == kExportTransformPixel ||
        name == kExportLoadKeyComboBox || name == kExportLoadAllKeyCode || name == kExportFindUnit ||
        SaveObjectWords(name) != 0 || IsPickExport(name))
        return true;
    // This export depends on a dialog registered through SetComInfoDialog, so the answer can
    // change while the program runs.
    if (name == kExportComInfo)
        return static_cast<bool>(ComInfoDialogSlot());
    return false;
}

std::string CFunctionLibrary::GetVexaLanguage() const
{
    const std::string path = COptionFile::Path();
    std::string language = path.empty() ? std::string() : CIniStore::ReadString(path, "software", "Language", "");
    // The value must be usable as a plain folder name: an empty entry, ".." or "a/b" all give
    // English.
    if (language.empty() || !IsPlainFolderName(language))
        language = "English";
    return language;
}

int CFunctionLibrary::OnComInfoSet(ComInfo& info, QWidget* parent) const
{
    const ComInfoDialog& dialog = ComInfoDialogSlot();
    // Without a registered dialog the result is 0 and info stays as it was.
    return dialog ? dialog(info, parent) : 0;
}

bool CFunctionLibrary::LoadJPG(const QString& path, QImage* picture) const
{
    return CFuncPicture::LoadJPG(path, picture);
}

bool CFunctionLibrary::LoadDib(const QString& path, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                               QString* error) const
{
    return CFuncPicture::LoadDib(path, header, bits, error);
}

QRect CFunctionLibrary::GetMaxRect(const QRect& area, int width, int height) const
{
    return CFuncPicture::GetMaxRect(area, width, height);
}

void CFunctionLibrary::SetComInfoDialog(ComInfoDialog dialog)
{
    ComInfoDialogSlot() = std::move(dialog);
}

const CFunctionLibrary* CFunctionLibrary::Current()
{
    return g_currentFunctions;
}

// Returns the library used so far, so that a caller can put it back later. Passing null
// disconnects everything again.
const CFunctionLibrary* CFunctionLibrary::SetCurrent(const CFunctionLibrary* library)
{
    const CFunctionLibrary* previous = g_currentFunctions;
    g_currentFunctions = library;
    SetPictureFunctions(library);
    SetSaveObjectFunctions(library ? &library->SaveObjects() : nullptr);
    // The key page asks the library in use for the key names.
    SKeyNameSource& keys = KeyNameSource();
    if (library) {
        // The callbacks ask Current() on each call instead of capturing library, so they follow a
        // later change and keep no pointer of their own. With no current library they return
        // false.
        keys.loadKeyComboBox = [](const std::string& panelIni, std::vector<std::string>& names) {
            const CFunctionLibrary* current = Current();
            return current && current->LoadKeyComboBox(panelIni, names);
        };
        keys.loadAllKeyCodes = [](std::vector<std::string>& names) {
            const CFunctionLibrary* current = Current();
            return current && current->LoadAllKeyCode(names);
        };
    } else {
        keys = SKeyNameSource{};
    }
    return previous;
}

// Names are added behind those already in the list. Only an empty path fails; a missing or empty
// entry adds nothing and still returns true.
bool CFunctionLibrary::LoadKeyComboBox(const std::string& panelIni, std::vector<std::string>& names) const
{
    if (panelIni.empty())
        return false;
    // The model's hmi.ini, or its series' Descript.ini, [Keys] "Keys".
    for (std::string& name : SplitNames(AppServices().ReadIniString("Keys", "Keys", "", panelIni, 4096)))
        names.push_back(std::move(name));
    return true;
}

bool CFunctionLibrary::LoadAllKeyCode(std::vector<std::string>& names) const
{
    const std::string path = AppServices().GetExeDir() + "/" + kKeyCodeFile;
    const int count = CIniStore::ReadInt(path, "KeyCode", "Count", 0);
    // The limit is tested before the loop, so a damaged count cannot make it run on. A missing
    // count reads as 0 and succeeds with no names added.
    if (count < 0 || count > kMaxKeyCodes)
        return false;
    // A missing entry still adds an empty name, so the order of the added names matches the key
    // numbers.
    for (int i = 0; i < count; ++i)
        names.push_back(CIniStore::ReadString(path, "KeyCode", "Key" + std::to_string(i), ""));
    return true;
}

bool CFunctionLibrary::IsPlainFolderName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 64)
        return false;
    for (const char c : name) {
        // Compared as unsigned, since a signed char of 0x80 or above would be negative and be
        // refused as a control character.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            return false;
    }
    return true;
}

void CFunctionLibrary::TransformPixel(uint8_t* red, uint8_t* green, uint8_t* blue,
                                      const std::vector<uint32_t>& palette) const
{
    if (!red || !green || !blue || palette.empty())
        return;
    // The nearest palette colour by squared distance, the first on ties.
    size_t best = 0;
    // A negative value means that nothing has been compared yet, as a squared distance is never
    // below 0.
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        // Palette entries hold red in the lowest byte, so 0x0000FF is pure red. For the pixel
        // (200, 10, 10) black is 40200 away and that red 3225, so red is taken.
        const long dr = long(palette[i] & 0xFF) - *red;
        const long dg = long((palette[i] >> 8) & 0xFF) - *green;
        const long db = long((palette[i] >> 16) & 0xFF) - *blue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    *red = uint8_t(palette[best]);
    *green = uint8_t(palette[best] >> 8);
    *blue = uint8_t(palette[best] >> 16);
}

// Knows the view names only; a pick name gives 0 like an unknown one, and IsPickExport covers
// those.
int CFunctionLibrary::SaveObjectWords(std::string_view viewExport)
{
    for (const SSaveObjectExport& e : kSaveObjectExports)
        if (e.view == viewExport)
            return e.words;
    return 0;
}

// Searches depth first: the unit itself, then m_vars with all that lies below them, then
// m_subUnits. The first match in that order is returned, and null when there is none.
CUnit* CFunctionLibrary::FindUnit(CUnit& unit, int a, int b, int c, int d)
{
    // A unit that is no IDeviceAddress cannot match itself, but its children are still searched.
    if (const auto* address = dynamic_cast<const IDeviceAddress*>(&unit)) {
        const int type = address->GetObjectType();
        if (type == a || type == b || type == c || type == d)
            return &unit;
    }
    for (auto& v : unit.m_vars)
        if (CUnit* found = FindUnit(*v, a, b, c, d))
            return found;
    for (auto& m : unit.m_subUnits)
        if (CUnit* found = FindUnit(*m, a, b, c, d))
            return found;
    return nullptr;
}

// Answers from the export table alone and leaves the unit untouched:
// "_SetRealTrendViewSaveObject@8" with start 10 gives 4. An unknown name or a negative start gives
// no value.
std::optional<int> CFunctionLibrary::CSaveObjects::CallView(std::string_view exportName, CUnit&, int start)
{
    const int words = SaveObjectWords(exportName);
    if (words == 0 || start < 0)
        return std::nullopt;
    return words;
}

bool CFunctionLibrary::CSaveObjects::CallPick(std::string_view exportName, CUnit&, int start)
{
    return IsPickExport(exportName) && start >= 0;
}

CUnit* CFunctionLibrary::CSaveObjects::FindUnit(CUnit& unit, int a, int b, int c, int d)
{
    return CFunctionLibrary::FindUnit(unit, a, b, c, d);
}
