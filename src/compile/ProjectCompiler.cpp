#include "compile/ProjectCompiler.h"

#include "model/PicCompanions.h"

#include "compile/DownNode.h"
#include "compile/PanelGlyphRenderer.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/ImageSource.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCompileContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/UnitActCode.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint32_t kKeyUnitTypeKey = 32858;
// The root header counts each section's entries in 16 bits.
constexpr size_t kMaxSectionEntries = 0xFFFF;
// "The words of the data-logging save objects exceed the panel's ..."
constexpr int kPswOverflowText = 386;

using PicList = std::vector<CPic*>;
using CopyList = std::vector<std::unique_ptr<CPic>>;

void Collect(const std::unique_ptr<CTreeNode>& node, PicList& out)
{
    if (node)
        node->CollectScreens(out);
}

CPic* ScreenOf(const std::unique_ptr<CTreeNode>& node) { return node ? node->m_pic.get() : nullptr; }

bool HasNumberIn(const CPic* pic, const uint32_t (&numbers)[3])
{
    return std::find(std::begin(numbers), std::end(numbers), uint32_t(pic->m_number)) != std::end(numbers);
}

// By ascending number; equal numbers keep their order.
template <typename List> void SortByNumber(List& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->m_number < b->m_number; });
}

std::vector<uint8_t> WindowEntry(const CPic& window)
{
    CByteWriter w;
    w.U16(uint16_t(window.m_number));
    w.U16(uint16_t(window.m_width));
    w.U16(uint16_t(window.m_height));
    w.U8(uint8_t(window.m_display));
    return w.Take();
}

// How the compile's notes name a screen or window: its kind, number and name.
std::string PlaceOf(const CPic& pic, const char* kind)
{
    std::string place = std::string(kind) + " " + std::to_string(pic.m_number);
    if (const CTreeNode* node = pic.OwnerNode(); node && node->m_name && !node->m_name->empty())
        place += " \"" + *node->m_name + "\"";
    return place;
}

// A data store in the PickSave screen that two charts pair with: both would
// record into it on the panel. The editor keeps stores apart; a project it
// left so is told of, naming both charts.
void WarnSharedStores(CUnitCompileContext& ctx,
                      std::initializer_list<std::pair<const PicList*, const char*>> lists)
{
    std::unordered_map<const CUnit*, std::pair<const CUnit*, std::string>> owners;
    for (const auto& [list, kind] : lists)
        for (const CPic* pic : *list) {
            ctx.place = PlaceOf(*pic, kind);
            for (const auto& unit : pic->m_units)
                for (const CUnit* owner : CPicCompanions::Owners(*unit))
                    for (const CUnit* store : CPicCompanions::Collect(*owner, ctx.pickSaveScreen)) {
                        const auto [at, first] = owners.try_emplace(store, owner, std::string());
                        if (first)
                            at->second.second = ctx.DescribeUnit(*owner);
                        else if (at->second.first != owner)
                            ctx.WarnUnit(*owner, "shares its data store in the PickSave screen with " +
                                                     at->second.second + "; both record into it");
                    }
        }
    ctx.place.clear();
}

std::vector<uint8_t> U16Bytes(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

// A table entry with its own bytes and its body.
void AddEntry(CDownNode& table, std::vector<uint8_t> entryBytes, std::unique_ptr<CDownNode> body)
{
    auto entry = std::make_unique<CDownNode>(DownNodeRecord, std::move(entryBytes));
    entry->AddChild(std::move(body));
    table.AddChild(std::move(entry));
}

void AddEntry(CDownNode& table, std::vector<uint8_t> entryBytes, std::vector<uint8_t> body)
{
    AddEntry(table, std::move(entryBytes), std::make_unique<CDownNode>(DownNodeRecord, std::move(body)));
}

bool FailCompile(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// Notes what of a screen or window the panel cannot show: the window itself
// when it is larger than the panel, and every top-level unit that reaches
// beyond the panel's area (as a screen pasted from a larger panel's project
// would keep them). A panel of no size notes nothing.
void NoteBeyondPanel(const CPic& pic, bool window, const SPanelSettings& panel, CUnitCompileContext& ctx)
{
    const int width = panel.g_PanelWidth, height = panel.g_PanelHeight;
    if (width <= 0 || height <= 0)
        return;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (window && (pic.m_width > width || pic.m_height > height))
        ctx.Warn(ctx.place + ": the window is " + std::to_string(pic.m_width) + " x " + std::to_string(pic.m_height) +
                 ", larger than the panel (" + size + ").");
    for (const auto& unit : pic.m_units) {
        if (!unit)
            continue;
        const int64_t x = unit->m_x, y = unit->m_y;
        const int64_t left = std::min(x, x + unit->m_width), right = std::max(x, x + unit->m_width);
        const int64_t top = std::min(y, y + unit->m_height), bottom = std::max(y, y + unit->m_height);
        if (left < 0 || top < 0 || right > width || bottom > height)
            ctx.WarnUnit(*unit, "lies beyond the panel (" + size + "); the panel does not show it whole.");
    }
}

// Releases every library the compile loaded, whatever way it ends.
struct LoadedLibraries
{
    std::vector<CDeviceOut*> devices;

    ~LoadedLibraries()
    {
        for (CDeviceOut* d : devices) {
            if (d->IsDownloadLibraryLoaded())
                d->FreeDownloadLibrary();
            if (d->IsSpecLibraryLoaded())
                d->FreeSpecLibrary();
        }
    }
};

// The rules of a device as a section body; the specification library is
// released once they are taken.
std::vector<uint8_t> TakeRules(CDeviceOut& device)
{
    std::vector<uint8_t> rules;
    device.DownRules(rules);
    device.DeleteData();
    device.FreeSpecLibrary();
    return rules;
}

} // namespace

CProjectCompiler::CProjectCompiler(CUnitCompileContext& ctx) : m_ctx(ctx) {}

CProjectCompiler::~CProjectCompiler()
{
    if (m_ctx.fontTable == &m_fontTable)
        m_ctx.fontTable = nullptr;
    if (m_ctx.dataBase == &m_dataBase)
        m_ctx.dataBase = nullptr;
}

bool CProjectCompiler::StationList(const std::string& text, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> numbers;
    uint32_t current = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            current = current * 10 + uint32_t(c - '0');
        } else {
            numbers.push_back(uint8_t(current));
            current = 0;
        }
    }
    numbers.push_back(uint8_t(current));
    // The panel reads the count from one byte: more stations would wrap it
    // and the panel would read the list short.
    if (numbers.size() > 0xFF)
        return false;
    out.clear();
    out.push_back(uint8_t(numbers.size()));
    out.insert(out.end(), numbers.begin(), numbers.end());
    return true;
}

void CProjectCompiler::PrepareSystemWindow(CPic& window)
{
    for (auto& unit : window.m_units) {
        if (unit->GetTypeKey() != kKeyUnitTypeKey || unit->m_templateCode != CUnit::kNoTemplate)
            continue;
        // The key's first two members are its two appearances (released and
        // pressed); a key with fewer members has nothing to convert.
        if (unit->m_subUnits.size() < 2)
            continue;
        for (int pass = 0; pass < 2; ++pass) {
            unit->ConvertStateChild(1);
            auto& members = unit->m_subUnits;
            std::rotate(members.begin(), members.begin() + 1, members.begin() + 2);
        }
    }
}

std::unique_ptr<CDownNode> CProjectCompiler::CompileProject(const Options& options, std::string* error)
{
    m_warnings.clear();
    m_cancelled = false;
    auto report = [&](int percent, const std::string& what) {
        if (options.progress)
            options.progress(percent, what);
    };
    auto cancelled = [&]() {
        if (options.cancelled && options.cancelled()) {
            m_cancelled = true;
            FailCompile(error, "The compile was cancelled.");
            return true;
        }
        return false;
    };

    CProject& project = options.project ? *options.project : CurrentProject();
    SProjectNodes& nodes = project.nodes;
    CDeviceConfig& devices = project.devices;
    const SProjectSettings& settings = project.settings;

    // 1. A clean compile state.
    m_ctx.g_ChineseFontNeeded = false;
    m_ctx.g_CodeNumbers.clear();
    m_ctx.codeActions.clear();
    m_ctx.deferredCodes.clear();
    m_ctx.g_PicturePool.RemoveAll();
    m_fontTable.RemoveAll();
    m_ctx.fontTable = &m_fontTable;
    m_ctx.dataBase = &m_dataBase;
    auto root = std::make_unique<CDownNode>(DownNodeRecord);

    // 2. The screens and windows, depth first in tree order.
    PicList screens, systemScreens, windows, systemWindows;
    Collect(nodes.CommonLayerNode, screens);
    Collect(nodes.ScreenFolder, screens);
    Collect(nodes.SystemScreenFolder, systemScreens);
    Collect(nodes.WindowFolder, windows);
    PicList alarmAndPrintWindows;
    Collect(nodes.AlarmWindowFolder, alarmAndPrintWindows);
    Collect(nodes.PrintWindowFolder, alarmAndPrintWindows);
    windows.insert(windows.end(), alarmAndPrintWindows.begin(), alarmAndPrintWindows.end());
    Collect(nodes.SystemWindowFolder, systemWindows);

    // 3. The data-logging save objects take their register words from the
    // start of the two save areas.
    m_ctx.g_FirstSaveCursor = int32_t(settings.MemoryLayout.PFW_Number);
    m_ctx.g_SecondSaveCursor = int32_t(settings.MemoryLayout.PSW_Visible);
    for (const PicList* list : {&screens, &systemScreens, &windows, &systemWindows})
        for (CPic* pic : *list)
            for (auto& unit : pic->m_units)
                unit->AssignSaveObjects(m_ctx);
    WarnSharedStores(m_ctx, {{&screens, "Screen"}, {&systemScreens, "Screen"}, {&windows, "Window"},
                             {&systemWindows, "Window"}});
    // Objects that need more words of the second area than the panel's
    // retained and working registers hold are refused; the first area's
    // limit is the data area behind the image, which the transfer checks.
    const int64_t pswWords = int64_t(settings.MemoryLayout.PSW_Visible) + settings.MemoryLayout.PSW_Invisible;
    if (int64_t(m_ctx.g_SecondSaveCursor) > pswWords) {
        std::string why = UnitServices().LoadString(kPswOverflowText);
        if (why.empty())
            why = "The words of the data-logging save objects exceed the panel's retained and working register areas.";
        FailCompile(error, why + " (they end at word " + std::to_string(m_ctx.g_SecondSaveCursor) + "; the panel has " +
                        std::to_string(pswWords) + ".)");
        return nullptr;
    }

    // 4. The alarm, print and PickSave screens' units go to the panel with
    // the system screen 0xFFFF. They are added to its download copy; the
    // project's screens are left as they are.
    const CPic* alarmHost = nullptr;
    for (CPic* pic : systemScreens)
        if (pic->m_number == kAlarmHostScreen) {
            alarmHost = pic;
            break;
        }

    // 5. The special system screens and their windows go only to a panel
    // whose screens can reach them.
    const std::vector<uint32_t> special(std::begin(kSpecialScreens), std::end(kSpecialScreens));
    const bool specialReferenced = (nodes.ScreenFolder && nodes.ScreenFolder->ReferencesScreen(&special))
                                   || (nodes.WindowFolder && nodes.WindowFolder->ReferencesScreen(&special));
    if (!specialReferenced) {
        std::erase_if(systemScreens, [](const CPic* p) { return HasNumberIn(p, kSpecialScreens); });
        std::erase_if(systemWindows, [](const CPic* p) { return HasNumberIn(p, kSpecialWindows); });
    }

    // 6.-7. Alarm and print windows count as system windows too; the system
    // screens follow the screens by number.
    systemWindows.insert(systemWindows.end(), alarmAndPrintWindows.begin(), alarmAndPrintWindows.end());
    SortByNumber(systemScreens);
    screens.insert(screens.end(), systemScreens.begin(), systemScreens.end());
    if (screens.size() > kMaxSectionEntries) {
        FailCompile(error, "The project has " + std::to_string(screens.size()) + " screens; a panel takes at most 65535.");
        return nullptr;
    }

    // 8. The download copies of the screens. A compile of a project copy of
    // its own takes the units of a screen or window that it compiles once; one
    // it may meet twice (an extra of the alarm host that is a screen or window
    // too) is copied every time, so that each use finds its units.
    std::unordered_map<const CPic*, int> uses;
    if (options.takeUnits) {
        for (const CPic* pic : screens) {
            ++uses[pic];
            if (pic == alarmHost)
                for (const CPic* extra :
                     {ScreenOf(nodes.AlarmNode), ScreenOf(nodes.PrintNode), ScreenOf(nodes.PickSaveNode)})
                    if (extra)
                        ++uses[extra];
        }
        std::unordered_set<const CPic*> windowPics(windows.begin(), windows.end());
        windowPics.insert(systemWindows.begin(), systemWindows.end());
        for (const CPic* pic : windowPics)
            ++uses[pic];
    }
    std::vector<uint16_t> windowNumbers;
    // `shown`: the screen or window is laid out on the panel as it stands
    // (not one whose units join another's).
    auto downloadCopy = [&](CPic& pic, const char* kind, bool shown = true) {
        m_ctx.place = PlaceOf(pic, kind);
        if (shown)
            NoteBeyondPanel(pic, std::string_view(kind) == "Window", project.panel, m_ctx);
        return options.takeUnits && uses[&pic] == 1 ? pic.TakeDownloadCopy(windowNumbers, m_ctx)
                                                    : pic.BuildDownloadCopy(windowNumbers, m_ctx, error);
    };

    // 12. The device libraries: the rules come from the specification
    // libraries, the screens' poll tables from the download libraries.
    LoadedLibraries loaded;
    const int libraryFlags = options.flags & (kLoadDownloadLibraries | kEmulatorLibraries);
    for (CDeviceOut* d : {static_cast<CDeviceOut*>(&devices.g_MainDevice), static_cast<CDeviceOut*>(&devices.g_SlaveDevice),
                          static_cast<CDeviceOut*>(&devices.g_ExpandDevice)}) {
        d->LoadDeviceLibraries(libraryFlags);
        loaded.devices.push_back(d);
    }
    if (m_ctx.g_PcSimulationBuild)
        for (auto& net : devices.g_NetDevices) {
            net->LoadDeviceLibraries(libraryFlags);
            loaded.devices.push_back(net.get());
        }

    // 13. Each screen's copy is compiled as soon as it is made and goes
    // before the next one is made: only one screen's copy is alive at a time.
    auto screenSection = std::make_unique<CDownNode>(DownNodeTable);
    for (size_t i = 0; i < screens.size(); ++i) {
        if (cancelled())
            return nullptr;
        report(int(50 * i / screens.size()), "Compiling screen " + std::to_string(screens[i]->m_number));
        std::unique_ptr<CPic> copy = downloadCopy(*screens[i], "Screen");
        if (!copy)
            return nullptr;
        const std::string place = m_ctx.place;
        if (screens[i] == alarmHost) {
            for (CPic* extra : {ScreenOf(nodes.AlarmNode), ScreenOf(nodes.PrintNode), ScreenOf(nodes.PickSaveNode)}) {
                if (!extra)
                    continue;
                std::unique_ptr<CPic> more = downloadCopy(*extra, "Screen", false);
                if (!more)
                    return nullptr;
                for (auto& u : more->m_units)
                    copy->m_units.push_back(std::move(u));
            }
        }
        if (cancelled())
            return nullptr;
        m_ctx.place = place;
        AddEntry(*screenSection, U16Bytes(uint16_t(copy->m_number)), CompiledNode(*copy));
    }

    // 9. Only the windows a compiled screen or window opens, found by number
    // in the window folder first, then alarm, print and system windows. A
    // window is copied once, even when windows open each other.
    windows.insert(windows.end(), systemWindows.begin(), systemWindows.end());
    std::unordered_map<int32_t, CPic*> windowByNumber;
    for (CPic* w : windows)
        windowByNumber.emplace(w->m_number, w);
    // The place each copy is told by in the notes of its units; a copy has
    // no tree node of its own.
    std::unordered_map<const CPic*, std::string> places;
    CopyList windowCopies;
    std::set<uint16_t> seen;
    for (size_t i = 0; i < windowNumbers.size(); ++i) {
        const uint16_t number = windowNumbers[i];
        if (!seen.insert(number).second)
            continue;
        const auto found = windowByNumber.find(int32_t(number));
        if (found == windowByNumber.end())
            continue;
        if (cancelled())
            return nullptr;
        std::unique_ptr<CPic> copy = downloadCopy(*found->second, "Window");
        if (!copy)
            return nullptr;
        places[copy.get()] = m_ctx.place;
        windowCopies.push_back(std::move(copy));
    }
    if (windowCopies.size() > kMaxSectionEntries) {
        FailCompile(error, "The project opens " + std::to_string(windowCopies.size())
                        + " windows; a panel takes at most 65535.");
        return nullptr;
    }

    // 10.-11.
    if (specialReferenced)
        for (auto& copy : windowCopies)
            if (HasNumberIn(copy.get(), kSpecialWindows))
                PrepareSystemWindow(*copy);
    SortByNumber(windowCopies);

    // 14. The windows; each copy goes as soon as it is compiled.
    auto windowSection = std::make_unique<CDownNode>(DownNodeTable);
    for (size_t i = 0; i < windowCopies.size(); ++i) {
        std::unique_ptr<CPic>& copy = windowCopies[i];
        if (cancelled())
            return nullptr;
        report(50 + int(10 * i / windowCopies.size()), "Compiling window " + std::to_string(copy->m_number));
        m_ctx.place = places[copy.get()];
        std::vector<uint8_t> entry = WindowEntry(*copy);
        AddEntry(*windowSection, std::move(entry), CompiledNode(*copy));
        copy.reset();
    }
    m_ctx.place.clear();
    root->AddChild(std::move(screenSection));
    root->AddChild(std::move(windowSection));

    // 15. The fonts the texts use.
    if (m_fontTable.GetCount() > kMaxSectionEntries) {
        FailCompile(error, "The texts use " + std::to_string(m_fontTable.GetCount())
                        + " different fonts; a panel takes at most 65535.");
        return nullptr;
    }
    bool needsSystemFont = false;
    for (size_t i = 0; i < m_fontTable.GetCount(); ++i) {
        const FontTableEntry& font = m_fontTable.GetAt(i);
        if (font.kind == FontTableEntry::SystemFont) {
            needsSystemFont = true;
            continue;
        }
        if (!CPanelGlyphRenderer::IsFaceInstalled(font.logFont))
            m_warnings.push_back("The font \"" + font.logFont.FaceName()
                                 + "\" is not installed; its characters are drawn with a similar font.");
    }
    CPanelGlyphRenderer qtRenderer(m_ctx.Panel(), settings.SystemFont, &m_ctx.quantizer);
    IGlyphRenderer& renderer = options.renderer ? *options.renderer : qtRenderer;
    if (needsSystemFont && m_ctx.g_ChineseFontNeeded && !renderer.CanRenderCjk()) {
        FailCompile(error, "The texts need the Chinese characters of the system font, but no installed font has them "
                    "(install a Chinese font such as WenQuanYi Zen Hei).");
        return nullptr;
    }
    CDownloadFontTable::SectionSettings fontSettings;
    fontSettings.languageName = m_ctx.languageName;
    fontSettings.needCjkFont = m_ctx.g_ChineseFontNeeded;
    report(60, "Drawing the fonts");
    root->AddChild(m_fontTable.BuildFontSection(renderer, fontSettings, [&](size_t done, size_t total) {
        report(60 + int(30 * done / std::max<size_t>(total, 1)), "Drawing font " + std::to_string(done) + " of "
                                                                      + std::to_string(total));
    }));
    if (cancelled())
        return nullptr;

    // 16. The pictures, by pool index.
    const CImageManager& pool = m_ctx.g_PicturePool;
    if (size_t(pool.GetCount()) > kMaxSectionEntries) {
        FailCompile(error, "The screens use " + std::to_string(pool.GetCount())
                        + " different pictures; a panel takes at most 65535.");
        return nullptr;
    }
    report(90, "Adding the pictures");
    auto pictureSection = std::make_unique<CDownNode>(DownNodeTable);
    for (int i = 0; i < pool.GetCount(); ++i)
        AddEntry(*pictureSection, {}, pool.GetAt(i)->WriteDownload(m_ctx.Panel()));
    root->AddChild(std::move(pictureSection));
    m_ctx.g_PicturePool.RemoveAll();

    // 17. The devices' rules.
    auto rulesSection = std::make_unique<CDownNode>(DownNodeTable);
    if (settings.g_MultiPanelMode == 1) {
        std::vector<uint8_t> stations;
        if (!StationList(settings.g_MultiPanelStations, stations)) {
            FailCompile(error, "The multi-panel station list names more than 255 stations.");
            return nullptr;
        }
        AddEntry(*rulesSection, U16Bytes(0), std::move(stations));
    } else {
        if (devices.g_SlaveDevice.IsSpecLibraryLoaded())
            AddEntry(*rulesSection, U16Bytes(0), TakeRules(devices.g_SlaveDevice));
        if (devices.g_ExpandDevice.IsSpecLibraryLoaded())
            AddEntry(*rulesSection, U16Bytes(2), TakeRules(devices.g_ExpandDevice));
    }
    if (devices.g_MainDevice.IsSpecLibraryLoaded())
        AddEntry(*rulesSection, U16Bytes(1), TakeRules(devices.g_MainDevice));
    for (CDeviceOut* d : {static_cast<CDeviceOut*>(&devices.g_MainDevice), static_cast<CDeviceOut*>(&devices.g_SlaveDevice),
                          static_cast<CDeviceOut*>(&devices.g_ExpandDevice)})
        if (d->IsDownloadLibraryLoaded())
            d->FreeDownloadLibrary();
    if (m_ctx.g_PcSimulationBuild) {
        uint16_t port = m_ctx.pollDevices.hasExpansionPort ? 3 : 2;
        for (auto& net : devices.g_NetDevices) {
            AddEntry(*rulesSection, U16Bytes(port++), TakeRules(*net));
            if (net->IsDownloadLibraryLoaded())
                net->FreeDownloadLibrary();
        }
    }
    root->AddChild(std::move(rulesSection));

    // 18. The database definitions of the PC run-time.
    if (m_ctx.g_PcSimulationBuild) {
        root->AddChild(m_dataBase.CreateDownNode());
        m_dataBase.RemoveAll();
    }
    // The C-code actions whose checks ran beside the compile.
    CUnitActCode::NumberDeferredActions(m_ctx);
    report(100, "Compiled");
    return root;
}

std::unique_ptr<CDownNode> CProjectCompiler::CompiledNode(CPic& copy)
{
    auto node = std::make_unique<CDownNode>(DownNodeRecord, copy.CompileToBuffer(m_ctx));
    // The node's bytes stay where they are until the image is laid.
    m_ctx.PlaceDeferredCodes(node->m_OwnBytes);
    return node;
}
