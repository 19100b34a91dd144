#include "FuzzSupport.h"

#include "app/CoreServices.h"
#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/ProjectFile.h"
#include "compile/DownloadImageBuilder.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "platform/AppFolders.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"
#include "platform/GdiTypes.h"
#include "transfer/LinkSwitch.h"
#include "transfer/TransferState.h"
#include "transfer/UsbTransferLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace fuzz {

namespace {

// The panel and device every harness's project is made on: the first panel
// model of the installation and the first device of its device list.
constexpr const char* kPanel = "\\Panel\\KV85\\KV85-C7";
constexpr const char* kDevice = "\\Device\\KPL100";

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Draw(CUnit& unit, bool zoomed)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    if (zoomed) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2, 2);
        dc.SetViewportExt(3, 3);
        dc.SetWindowOrg(unit.m_x, unit.m_y);
    }
    unit.Draw(&dc, false);
    unit.DrawHandles(&dc, true);
}

// Where two writes differ, for the message of a broken round trip.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return " (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes, first difference at "
           + std::to_string(at.first - a.begin()) + ")";
}

// The template codes of the screens' units, members and variables included,
// in a fixed order.
void CollectTemplateCodes(const CUnit& unit, std::vector<int32_t>& codes)
{
    codes.push_back(unit.m_templateCode);
    for (const auto& u : unit.m_subUnits)
        CollectTemplateCodes(*u, codes);
    for (const auto& u : unit.m_vars)
        CollectTemplateCodes(*u, codes);
}

std::vector<int32_t> TemplateCodes(const std::vector<CPic*>& screens)
{
    std::vector<int32_t> codes;
    for (const CPic* screen : screens)
        for (const auto& u : screen->m_units)
            CollectTemplateCodes(*u, codes);
    return codes;
}

std::vector<int32_t> ProjectTemplateCodes()
{
    std::vector<CPic*> screens;
    for (CTreeNode* node : ProjectNodes().InFileOrder())
        if (node)
            node->CollectScreens(screens);
    return TemplateCodes(screens);
}

// Reading a screen upgrades its old template units, and one step of that
// takes two readings (two merged template types become version 0 of the
// newer type, which the next reading counts as version 1). A round trip that
// changed template codes is therefore checked once more from what the first
// reading gave; any other difference is a broken promise.
constexpr const char* kUpgradeNote = " (after the template upgrade of a second reading)";

std::vector<uint8_t> Record(const CUnit& unit, const char* what)
{
    std::string error;
    std::vector<uint8_t> bytes = CUnitRecord::ToBytes(unit, &error);
    if (bytes.empty())
        Fail(std::string(what) + ": a unit the reader gave cannot be written: " + error);
    if (unit.GetSaveSize() != int(bytes.size()))
        Fail(std::string(what) + ": save size " + std::to_string(unit.GetSaveSize()) + " but "
             + std::to_string(bytes.size()) + " bytes written");
    return bytes;
}

} // namespace

void Init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("MORVATH");
    QCoreApplication::setApplicationName("Korvinel");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    qInstallMessageHandler(Quiet);
    InstallCoreServices();
    DisplayAppState().exeDir = CAppFolders::ProgramDir();
    ConnectDeviceConfig();
}

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

std::string TempFile(const std::string& name, const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        Fail("no temporary folder");
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Fail("cannot write " + path.toStdString());
    return path.toStdString();
}

namespace {

class CFuzzUsbLibrary final : public IUsbTransferLibrary
{
public:
    CFuzzUsbLibrary(const uint8_t* data, size_t size) : m_data(data, data + size) {}

    int LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int /*timeoutMs*/) override
    {
        if (pipe != 0 || m_pending.empty())
            return -1;
        std::vector<uint8_t> t = std::move(m_pending.front());
        m_pending.pop_front();
        if (int(t.size()) > length)
            return -1;
        std::copy(t.begin(), t.end(), buffer);
        return int(t.size());
    }

    int LPC2400_WriteData(int pipe, const uint8_t* /*buffer*/, int length, int /*timeoutMs*/) override
    {
        if (pipe != 1)
            return -1;
        m_pending.clear();
        if (m_pos >= m_data.size())
            return length;
        size_t n = m_data[m_pos++];
        if (n == 255 && m_pos + 2 <= m_data.size()) {
            n = size_t(m_data[m_pos] | m_data[m_pos + 1] << 8);
            m_pos += 2;
        }
        n = std::min(n, m_data.size() - m_pos);
        if (n == 0)
            return length;
        std::vector<uint8_t> packet{uint8_t((n + 2) & 0xFF), uint8_t((n + 2) >> 8)};
        packet.insert(packet.end(), m_data.begin() + std::ptrdiff_t(m_pos), m_data.begin() + std::ptrdiff_t(m_pos + n));
        m_pos += n;
        const size_t first = std::min<size_t>(packet.size(), 64);
        m_pending.emplace_back(packet.begin(), packet.begin() + std::ptrdiff_t(first));
        if (packet.size() > first)
            m_pending.emplace_back(packet.begin() + std::ptrdiff_t(first), packet.end());
        return length;
    }

    int LPC2400_ResetPipe(int /*pipe*/) override { return 0; }

private:
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
    std::deque<std::vector<uint8_t>> m_pending;
};

} // namespace

void AnswerLinkFrom(const uint8_t* data, size_t size)
{
    ResetTransferState();
    Transfer().timing = STransferTiming{}.Scaled(1, 10000);
    Links().SetUsbLibrary(std::make_unique<CFuzzUsbLibrary>(data, size));
    Transfer().g_UsbCapable = 1;
    Transfer().g_UsbInUse = 1;
}

void NewProject()
{
    // Making a project reads a few hundred ini values of the installation,
    // most of a small input's time. Most inputs leave the project as New
    // made it (a reader that refuses changes nothing, a unit or a screen is
    // read into objects of its own), so a project whose file image is still
    // the new project's is kept.
    static std::vector<uint8_t> fresh;
    if (!fresh.empty() && CProjectFile::ToBytes() == fresh)
        return;
    ResetProjectNodes();
    ResetProjectSettings();
    ResetScreenEnvironment();
    GetMacroManager()->RemoveAll();
    GetMacroManager()->GetCommonCode()->SetCode("");
    std::string error;
    if (!CEmptyProject::Create(kPanel, kDevice, &error))
        Fail("the installation's panel cannot make a project: " + error);
    fresh = CProjectFile::ToBytes(&error);
    if (fresh.empty())
        Fail("a new project cannot be written: " + error);
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

// Whether the project that writes these bytes is new to this process. The
// stage after the round trip starts from the project read back from these
// bytes, so for bytes met before it would do the same again: under libFuzzer,
// where most mutations of a project are ones the reader ignores or reads to
// a project met before, it runs once per project. The regression run of the
// test build always runs it.
bool NewProjectBytes([[maybe_unused]] const std::vector<uint8_t>& bytes)
{
#ifdef KORVINEL_LIBFUZZER
    static std::unordered_set<size_t> seen;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return seen.insert(std::hash<std::string_view>{}(view)).second;
#else
    return true;
#endif
}

} // namespace

void UseUnit(CUnit& unit)
{
    // Written, read, written again: the same bytes.
    const std::vector<uint8_t> first = Record(unit, "unit");
    std::string error;
    std::unique_ptr<CUnit> again = CUnitRecord::FromBytes(first, CUnitFactory::RecordFactory(), &error);
    if (!again)
        Fail("a unit record the writer made does not read back: " + error);
    const std::vector<uint8_t> second = Record(*again, "unit read back");
    if (second != first)
        Fail("a unit record read back writes other bytes" + Difference(first, second));

    Draw(unit, false);
    Draw(unit, true);

    for (const auto& item : unit.m_items) {
        (void)unit.GetItemValue(item.get());
        (void)unit.GetItemSourceValue(item.get());
        void* field = nullptr;
        (void)unit.ResolveItemTarget(item.get(), &field);
        unit.SetItemValue(item.get(), unit.ReadItemValue(item.get()));
    }
    for (int i = 0; i < unit.GetPropertyCount(); ++i)
        (void)unit.GetPropertyValue(i);

    CUnitCompileContext compile(PanelSettings());
    const int size = unit.GetDownloadSize(compile);
    CByteWriter w;
    CUnitDownloadContext ctx(compile);
    unit.WriteDownloadRecord(w, ctx);
    ctx.ResolveIndexFixups(w);
    // A few action kinds count bytes they do not write (their bindings while
    // they leave them out; see CUnitDownloadContext::CountOnly): the compiled
    // screen gives the panel zeros for those. A record never writes more than
    // its size says.
    if (int(w.Size()) > size)
        Fail("download size " + std::to_string(size) + " but " + std::to_string(w.Size()) + " bytes written");
}

void UseScreen(CPic& screen)
{
    CByteWriter first;
    std::string error;
    if (!screen.WriteToBuffer(first, &error))
        Fail("a screen the reader gave cannot be written: " + error);
    if (screen.GetSaveSize() != int(first.Size()))
        Fail("screen save size " + std::to_string(screen.GetSaveSize()) + " but " + std::to_string(first.Size())
             + " bytes written");
    CPic again;
    CByteReader r(first.Buffer());
    if (!again.ReadFromBuffer(r, CPic::kCurrentVersion))
        Fail("a screen body the writer made does not read back: " + r.Error());
    CByteWriter second;
    if (!again.WriteToBuffer(second, &error))
        Fail("a screen body read back cannot be written: " + error);
    if (second.Buffer() != first.Buffer() && TemplateCodes({&screen}) != TemplateCodes({&again})) {
        CPic third;
        CByteReader r2(second.Buffer());
        CByteWriter fourth;
        if (!third.ReadFromBuffer(r2, CPic::kCurrentVersion) || !third.WriteToBuffer(fourth, &error)
            || fourth.Buffer() != second.Buffer())
            Fail(std::string("a screen body read back writes other bytes") + kUpgradeNote
                 + Difference(second.Buffer(), fourth.Buffer()));
    } else if (second.Buffer() != first.Buffer()) {
        std::string which;
        for (size_t i = 0; i < std::min(screen.m_units.size(), again.m_units.size()) && which.empty(); ++i) {
            const std::vector<uint8_t> a = CUnitRecord::ToBytes(*screen.m_units[i]);
            const std::vector<uint8_t> b = CUnitRecord::ToBytes(*again.m_units[i]);
            if (a != b)
                which = "; unit " + std::to_string(i) + " of type " + std::to_string(screen.m_units[i]->GetTypeKey())
                        + " differs" + Difference(a, b);
        }
        Fail("a screen body read back writes other bytes" + Difference(first.Buffer(), second.Buffer()) + which);
    }

    for (const auto& unit : screen.m_units)
        UseUnit(*unit);

    CUnitCompileContext compile(PanelSettings());
    compile.pickSaveScreen = ProjectNodes().PickSaveScreen();
    std::vector<uint16_t> windows;
    std::unique_ptr<CPic> copy = screen.BuildDownloadCopy(windows, compile, &error);
    if (!copy)
        return;
    const int size = copy->GetCompiledSize(compile);
    const std::vector<uint8_t> bytes = copy->CompileToBuffer(compile);
    if (size != int(bytes.size()))
        Fail("compiled screen size " + std::to_string(size) + " but " + std::to_string(bytes.size())
             + " bytes written");
}

void UseTree(const CTreeNode& node)
{
    std::vector<CPic*> screens;
    node.CollectScreens(screens);
    for (CPic* screen : screens)
        UseScreen(*screen);
}

void UseProject()
{
    std::string error;
    const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
    if (first.empty())
        Fail("a project the reader gave cannot be written: " + error);
    const std::vector<int32_t> codes = ProjectTemplateCodes();
    if (!CProjectFile::Read(first, &error))
        Fail("a project file the writer made does not read back: " + error);
    std::vector<uint8_t> second = CProjectFile::ToBytes(&error);
    if (second != first && codes != ProjectTemplateCodes()) {
        if (!CProjectFile::Read(second, &error))
            Fail("a project file the writer made does not read back: " + error);
        const std::vector<uint8_t> third = CProjectFile::ToBytes(&error);
        if (third != second)
            Fail(std::string("a project file read back writes other bytes") + kUpgradeNote + Difference(second, third));
    } else if (second != first) {
        Fail("a project file read back writes other bytes" + Difference(first, second));
    }
    if (!NewProjectBytes(second))
        return;

    for (CTreeNode* node : ProjectNodes().InFileOrder())
        if (node)
            UseTree(*node);

    SDownloadImageRequest request;
    request.withDownloadLibraries = true;
    (void)CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
}

} // namespace fuzz
