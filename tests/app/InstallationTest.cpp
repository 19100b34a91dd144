// The sample installation of this tree (install/) read through the device
// model, as the program reads it.
#include "DeviceTestSupport.h"

#include "app/PanelIniLoader.h"
#include "model/ComInfo.h"
#include "model/DeviceField.h"
#include "model/DeviceObject.h"
#include "model/PanelSettings.h"
#include "platform/HostPath.h"

#include <set>

namespace {

// The installation in the source tree, its path fixed when the tests are built. The tests only
// read from it.
const std::string kInstall = KORVINEL_SOURCE_INSTALL_DIR;

// Turns a path as the installation's files store it, with backslashes, into one the host can open.
// A failed look-up is recorded without stopping the test, because a fatal assertion cannot be used
// in a function that returns a value; the caller then goes on with whatever path was found.
std::string InstallFile(const std::string& stored)
{
    const CHostPath::SResult found = CHostPath::Find(kInstall, stored);
    EXPECT_TRUE(found.Ok()) << stored;
    return found.path;
}

class SampleInstallation : public ::testing::Test
{
protected:
    // Makes the sample installation the program folder for each test. Its Root() still names the
    // empty temporary folder, so paths here come from InstallFile or from the loaded objects
    // instead.
    CTempInstall m_install{kInstall};
    CDisplayApp& m_host = DisplayApp();
};

struct SPanelModel
{
    std::string series;
    std::string model;
};

// Follows the lists in custom.dat, which count from 1. A serial entry gives a series such as TK30;
// [TK30_option] then holds the number of its models and [TK30_panel1] names the first, TK30-S5. A
// missing count reads as 0 and shortens the list, which the callers' checks on its size or content
// bring to light.
std::vector<SPanelModel> PanelModels()
{
    const std::string custom = InstallFile("custom.dat");
    std::vector<SPanelModel> out;
    const int series = CIniStore::ReadInt(custom, "vexa", "number", 0);
    for (int i = 1; i <= series; ++i) {
        const std::string s = CIniStore::ReadString(custom, "serial" + std::to_string(i), "filename", "");
        const int models = CIniStore::ReadInt(custom, s + "_option", "number", 0);
        for (int j = 1; j <= models; ++j)
            out.push_back({s, CIniStore::ReadString(custom, s + "_panel" + std::to_string(j), "filename", "")});
    }
    return out;
}

// Reads sequence1 up to the stated number. A gap in the numbering leaves an empty name in the list
// and does not shorten it.
std::vector<std::string> DeviceFolders()
{
    const std::string list = InstallFile("Device\\Device.ini");
    std::vector<std::string> out;
    const int n = CIniStore::ReadInt(list, "option", "number", 0);
    for (int k = 1; k <= n; ++k)
        out.push_back(CIniStore::ReadString(list, "sequence" + std::to_string(k), "filename", ""));
    return out;
}

} // namespace

TEST_F(SampleInstallation, ListsTheExpectedModelsAndDevices)
{
    std::vector<std::string> models;
    for (const SPanelModel& m : PanelModels())
        models.push_back(m.series + "\\" + m.model);
    // The order counts as well as the names, since the load test below pairs the models with its
    // expectations by position.
    EXPECT_EQ(models, (std::vector<std::string>{"TK30\\TK30-S5", "TK30\\TK30-X8", "RF85\\RF85-T10", "KV85\\KV85-C7"}));
    EXPECT_GE(DeviceFolders().size(), 3u);
    EXPECT_EQ(CIniStore::ReadString(InstallFile("custom.dat"), "option", "SoftWareName", ""), "Korvinel");
}

TEST_F(SampleInstallation, EveryPanelModelLoads)
{
    struct SExpect
    {
        const char* model;
        int colorBits;
        size_t paletteSize;
        bool expansion;
        int portBits;
    };
    // One row per model, in the order of custom.dat. A new sample panel needs a row here and an
    // entry in the list test above.
    const SExpect expects[] = {
        {"TK30-S5", 8, 256, false, 3},
        {"TK30-X8", 8, 256, true, 15},
        {"RF85-T10", 16, 0, false, 11},
        {"KV85-C7", 16, 0, false, 11},
    };
    const std::vector<SPanelModel> models = PanelModels();
    // Has to be fatal: the loop uses the same index for both lists and would otherwise run past
    // the end of the expectations.
    ASSERT_EQ(models.size(), std::size(expects));
    // Lives outside the loop so that the codes are compared across all panels.
    std::set<int> modelCodes;
    for (size_t i = 0; i < models.size(); ++i) {
        const SPanelModel& m = models[i];
        const SExpect& e = expects[i];
        SCOPED_TRACE(m.model);
        ASSERT_EQ(m.model, e.model);
        CDevicePanel panel;
        ASSERT_TRUE(panel.Load("\\Panel\\" + m.series + "\\" + m.model)) << panel.LoadError();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(panel.GetIniPath())));
        EXPECT_FALSE(panel.GetDisplayName().empty());
        EXPECT_EQ(panel.GetDirName(), m.model);

        // The panel's own areas: bits, words, bits of words, word blocks, the
        // flash words, the user-mode control words and the system block that
        // a local register address takes (kind 2, number 6).
        EXPECT_GE(panel.GetObjectCount(), 7u);
        EXPECT_NE(panel.FindObject(0, 0), nullptr);
        EXPECT_NE(panel.FindObject(1, 1), nullptr);
        EXPECT_NE(panel.FindObject(2, 2), nullptr);
        EXPECT_NE(panel.FindObject(2, 6), nullptr);
        // Counted with user mode off. The panel is not loaded again between the two counts, so the
        // list must look at the mode each time it is asked for.
        const size_t userModeOnly = panel.ListObjects(1).size();
        CTempInstall::SetUserMode(1);
        EXPECT_EQ(panel.ListObjects(1).size(), userModeOnly + 1) << "PCW only in user mode";
        // Must be switched back before the next panel. Otherwise its first count would already
        // include the additional area and the comparison with one more would fail.
        CTempInstall::SetUserMode(0);
        std::string header;
        EXPECT_TRUE(panel.BuildMacroHeader(header));

        SPanelSettings s;
        // The loader returns its error text, so an empty string means success. The settings are a
        // new object for each panel and carry nothing over from the one before.
        EXPECT_EQ(CPanelIniLoader::LoadPanelIni(panel.GetIniPath(), s), "");
        EXPECT_EQ(s.panelModelName, m.model);
        EXPECT_EQ(s.g_ProjectBackground, 0xFFFFFFu) << "white is a colour of every sample panel";
        EXPECT_GT(s.g_PanelWidth, 0);
        EXPECT_GT(s.g_PanelHeight, 0);
        EXPECT_EQ(s.g_CoordBits, 16);
        EXPECT_EQ(s.g_ColorBits, e.colorBits);
        // An 8-bit panel has 2^8 = 256 palette entries; a 16-bit panel has none and uses level
        // tables instead.
        EXPECT_EQ(s.g_PanelPalette.size(), e.paletteSize);
        EXPECT_EQ(s.g_PaletteValues.size(), e.paletteSize);
        EXPECT_EQ(s.g_HasExpansionPort, e.expansion);
        EXPECT_EQ(m_host.ReadIniInt("Panel", "DevicePortInfo", 3, panel.GetIniPath()), e.portBits);
        if (e.colorBits == 16) {
            // Five bits of red, six of green and five of blue make up the 16, which gives 32, 64
            // and 32 levels.
            EXPECT_EQ(s.redLevelTable.size(), 32u);
            EXPECT_EQ(s.greenLevelTable.size(), 64u);
            EXPECT_EQ(s.blueLevelTable.size(), 32u);
            EXPECT_TRUE(std::is_sorted(s.greenLevelTable.begin(), s.greenLevelTable.end()));
            EXPECT_EQ(s.redLevelTable.back(), 255);
            // The look-up turns a channel value from 0 to 255 into a level index, so full green
            // must reach the last of the 64 levels.
            EXPECT_EQ(s.g_GreenLevel[255], 63);
        } else {
            // Black and white first: a new text's background and characters.
            EXPECT_EQ(s.g_PanelPalette[0], 0x000000u);
            EXPECT_EQ(s.g_PanelPalette[1], 0xFFFFFFu);
        }
        EXPECT_EQ(m_host.ReadIniInt("Panel", "Support_Macro", 1, panel.GetIniPath()), 1);
        // The default of 0 makes a missing entry fail the next check. The keys in the loop below
        // rely on the same trick.
        const int code = m_host.ReadIniInt("Panel", "PanelModelCode", 0, panel.GetIniPath());
        EXPECT_GT(code, 0);
        // Inserting a code that is already in the set reports false, which is how two panels with
        // the same code are caught.
        EXPECT_TRUE(modelCodes.insert(code).second) << "model codes are unique";
        for (const char* key : {"PSB_Number", "PFW_Number", "PSW_Visible", "PSW_Invisible"})
            EXPECT_GT(m_host.ReadIniInt("Panel", key, 0, panel.GetIniPath()), 0) << key;

        // Texts the new-project wizard and the project font read.
        const std::string note = InstallFile("English\\Note.ini");
        EXPECT_FALSE(CIniStore::ReadString(note, "Panel_Descript", m.model, "").empty());
        std::string fontSection = m.model;
        // Section names for the fonts carry no hyphen: TK30-S5 is looked up as TK30S5_SystemFont.
        std::erase(fontSection, '-');
        EXPECT_FALSE(CIniStore::ReadString(note, fontSection + "_SystemFont", "lfFaceName", "").empty());
    }
}

TEST_F(SampleInstallation, PanelFamiliesAreNamedByTheirModels)
{
    // The download tells a USB panel by "RF85", "RD85" or "RE85" in its name
    // and a Windows CE panel by "KV85"; the 256-colour serial panels carry
    // none of these texts.
    auto upper = [](std::string s) {
        // The cast matters because toupper is undefined for negative values, which a plain char
        // can hold.
        for (char& c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (const SPanelModel& m : PanelModels()) {
        SCOPED_TRACE(m.model);
        // The whole stored path is searched, so a family text in the series folder counts too.
        const std::string name = upper("\\Panel\\" + m.series + "\\" + m.model);
        const bool usb = name.find("RF85") != std::string::npos || name.find("RD85") != std::string::npos
                         || name.find("RE85") != std::string::npos;
        const bool ce = name.find("KV85") != std::string::npos;
        // Checked in both directions: an RF85 panel must be recognised and every other series must
        // not be.
        EXPECT_EQ(usb, m.series == "RF85");
        EXPECT_EQ(ce, m.series == "KV85");
        // Position 0 means that the model name begins with its series, as TK30-S5 does with TK30.
        EXPECT_EQ(upper(m.model).find(m.series), 0u) << "the model name carries the family text";
    }
}

TEST_F(SampleInstallation, EveryDeviceLoads)
{
    const std::string list = InstallFile("Device\\Device.ini");
    for (const std::string& folder : DeviceFolders()) {
        SCOPED_TRACE(folder);
        CDevicePLC dev;
        ASSERT_TRUE(dev.Load("\\Device\\" + folder)) << dev.LoadError();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dev.GetIniPath())));
        EXPECT_FALSE(dev.GetDisplayName().empty());
        EXPECT_GE(dev.GetObjectCount(), 3u);
        EXPECT_LE(dev.GetMinStation(), dev.GetDefaultStation());
        EXPECT_LE(dev.GetDefaultStation(), dev.GetMaxStation());
        EXPECT_EQ(dev.IsWithStation(), 1);
        for (size_t i = 0; i < dev.GetObjectCount(); ++i) {
            const CDeviceObject* o = dev.GetObjectAt(i);
            SCOPED_TRACE(o->GetSymbol());
            EXPECT_FALSE(o->GetSymbol().empty());
            // An area that allows no data type at all could not be used by any variable.
            EXPECT_NE(o->GetDataTypes(), 0);
            EXPECT_LE(o->GetKind(), 2);
            EXPECT_LE(o->GetField1()->GetMin(), o->GetField1()->GetMax());
        }

        const ComInfo c = ComInfo::FromDeviceIni(dev.GetIniPath());
        EXPECT_GE(c.BaudRate, 9600);
        EXPECT_TRUE(c.DataBits == 7 || c.DataBits == 8);
        EXPECT_GE(c.Parity, 0);
        EXPECT_LE(c.Parity, 2);
        EXPECT_GT(c.RcvTimeOut, 0);
        // The station in the communication settings and the device's own default must agree.
        EXPECT_EQ(c.StationNo, dev.GetDefaultStation());

        EXPECT_GT(CIniStore::ReadInt(dev.GetIniPath(), "descript", "DeviceModelCode", 0), 0);
        std::string firmware = CIniStore::ReadString(dev.GetIniPath(), "descript", "FirmwareName", "");
        // Without a FirmwareName the folder name takes its place, so KRIO16 would be looked up as
        // KRIO16_Ver in the device list.
        if (firmware.empty())
            firmware = folder;
        EXPECT_GT(CIniStore::ReadInt(list, "Device_Ver", firmware + "_Ver", 0), 0);

        // Both flag values must load both libraries. The second pass also shows that loading works
        // again after everything was released.
        for (int flags : {1, 3}) {
            ASSERT_TRUE(dev.LoadDeviceLibraries(flags));
            EXPECT_TRUE(dev.IsDownloadLibraryLoaded());
            EXPECT_TRUE(dev.IsSpecLibraryLoaded());
            std::vector<uint8_t> rules;
            EXPECT_TRUE(dev.DownRules(rules));
            // A fixed 12 bytes and 8 more for each object: a device with three objects gives 12 +
            // 24 = 36 bytes.
            EXPECT_EQ(rules.size(), 12 + 8 * dev.GetObjectCount());
            // The data is given up first, while the libraries are still loaded, and only then the
            // libraries themselves.
            dev.DeleteData();
            dev.FreeSpecLibrary();
            dev.FreeDownloadLibrary();
        }

        std::string header;
        EXPECT_TRUE(dev.BuildMacroHeader(header));
        CFakeAddress a;
        // The remaining fields keep their initial values, and the fix must turn them into an
        // address this device accepts: its default station and an object type it really has.
        a.unitType = 1;
        EXPECT_TRUE(dev.FixUnitAddress(a, 3));
        EXPECT_EQ(a.station, dev.GetDefaultStation());
        EXPECT_NE(dev.FindObject(1, a.objectType), nullptr);
    }
}

TEST_F(SampleInstallation, ASymbolFromNoteIni)
{
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\KRIO16"));
    const CDeviceObject* ai = dev.FindObject(1, 3);
    // Fatal because the pointer is used right after.
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetSymbol(), "AI");
    EXPECT_TRUE(ai->HasNoteSymbol());
}

TEST_F(SampleInstallation, EditorOptionsAreSane)
{
    const std::string software = InstallFile("SoftWare.ini");
    // A default of 0 makes a missing entry fail, as these values must be positive.
    EXPECT_GT(CIniStore::ReadInt(software, "option", "GridRadi", 0), 0);
    EXPECT_GT(CIniStore::ReadInt(software, "option", "DrawGridRadi", 0), 0);
    EXPECT_GT(CIniStore::ReadInt(software, "option", "SelectDisplayGraphRadi", 0), 0);
    // Here 0 is allowed, so a missing entry has to be told apart by the default of -1.
    EXPECT_GE(CIniStore::ReadInt(software, "option", "SelectWidth", -1), 0);
    const std::string option = InstallFile("option.dat");
    EXPECT_EQ(CIniStore::ReadInt(option, "software", "ViewRatio", 0), 100);
    // No port is chosen for a new user: the program takes the machine's first.
    EXPECT_EQ(CIniStore::ReadString(option, "software", "DefaultComPort", "x"), "");
    // The first item is number 0, so the default of -1 shows that the entry is really there.
    EXPECT_EQ(CIniStore::ReadInt(option, "Device", "MainSelectedItem", -1), 0);
}
