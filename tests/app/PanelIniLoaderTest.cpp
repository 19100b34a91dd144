/*
 * Writes small panel ini files into a temporary install, loads them and checks the settings that
 * come out. LoadPanelIni returns an empty string on success and a message otherwise. Given an
 * SPanelSettings it fills that object; without one it fills the program-wide settings, and the
 * application's colour quantizer follows. The path carries meaning: a model folder with its
 * hmi.ini lies inside a series folder, whose Descript.ini supplies keys shared by the series.
 */
#include "DeviceTestSupport.h"

#include "app/PanelIniLoader.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelSettings.h"
#include "platform/HostPath.h"
#include "support/ProgramState.h"

class PanelIniLoader : public CProgramStateTest
{
protected:
    // Write returns the path of the file it made, which the tests hand straight to the loader.
    CTempInstall m_install;
};

TEST_F(PanelIniLoader, LoadsAPalettePanel)
{
    m_install.Write("Panel/S/Descript.ini", "[Generate]\ncoordlength=16\nWindowHorSpace=4\n");
    // The values 9, 8 and 7 differ from the positions 0, 1 and 2, so a mix-up of palette index and
    // device value would show. Colour parts that are not named count as 0.
    const std::string ini = m_install.Write("Panel/S/M1/hmi.ini", R"([Generate]
colors=3
colorlength=8
InvalidColor=( 1, 2 ,3)
BackGround=2
width=320
height=240
MarginVerSpace=7
Image_Picture_DataType=1
[color0]
red=255
value=9
[color1]
green=255
value=8
[color2]
blue=255
value=7
[Panel]
DevicePortInfo=5
)");
    SPanelSettings s;
    s.redLevelTable = {1, 2};
    EXPECT_EQ(CPanelIniLoader::LoadPanelIni(ini, s), "");
    // Red is the lowest byte of a colour: red 255 is 0x0000FF, and the text (1, 2, 3) becomes
    // 0x030201. BackGround=2 therefore selects the blue entry, 0xFF0000.
    EXPECT_EQ(s.g_PanelPalette, (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000}));
    EXPECT_EQ(s.g_PaletteValues, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(s.g_InvalidColor, 0x030201u);
    EXPECT_EQ(s.g_ProjectBackground, 0xFF0000u) << "BackGround is an index into the palette";
    EXPECT_EQ(s.g_ColorBits, 8);
    EXPECT_EQ(s.g_CoordBits, 16) << "from the series' Descript.ini";
    EXPECT_EQ(s.g_WindowHorSpace, 4);
    EXPECT_EQ(s.g_MarginVerSpace, 7);
    EXPECT_EQ(s.g_PanelWidth, 320);
    EXPECT_EQ(s.g_PanelHeight, 240);
    EXPECT_EQ(s.imageDataLayout, 1);
    // The model name comes from the folder that holds hmi.ini, not from a key in the file.
    EXPECT_EQ(s.panelModelName, "M1");
    EXPECT_TRUE(s.g_HasExpansionPort);
    EXPECT_TRUE(s.redLevelTable.empty()) << "loading starts from an empty colour model";
    EXPECT_EQ(s.g_RedLevel[0], 255);

    // The same file again, now without a target object; s stays as the reference for the
    // program-wide copy.
    EXPECT_EQ(CPanelIniLoader::LoadPanelIni(ini), "");
    EXPECT_EQ(PanelSettings().g_PanelWidth, 320) << "the program-wide settings";
    EXPECT_EQ(PanelSettings().g_PanelPalette, s.g_PanelPalette);
    EXPECT_EQ(DisplayApp().ColorQuantizer().Panel().g_PanelPalette, s.g_PanelPalette)
        << "the application's colour services know the new panel";
}

// A 256-colour panel is read key by key, each key looked for in the panel's
// file and in its series' Descript.ini: the series' file is searched for once,
// not once a key (a series without one is searched by listing its folder).
TEST_F(PanelIniLoader, APaletteLooksForItsSeriesDescriptionOnce)
{
    std::string palette = "[Generate]\ncolors=256\ncolorlength=8\nwidth=1\nheight=1\n";
    for (int i = 0; i < 256; ++i)
        palette += "[color" + std::to_string(i) + "]\nred=" + std::to_string(i) + "\nvalue=" + std::to_string(i) + "\n";
    // Each case has its own series folder, so the description written for one cannot be found by
    // the other.
    for (const bool described : {false, true}) {
        SCOPED_TRACE(described ? "with Descript.ini" : "without Descript.ini");
        const std::string folder = described ? "Panel/D/" : "Panel/N/";
        // The name is in capitals here and in mixed case in the first test; the loader has to find
        // both spellings.
        if (described)
            m_install.Write(folder + "DESCRIPT.INI", "[Generate]\ncoordlength=16\n");
        const std::string ini = m_install.Write(folder + "P/hmi.ini", palette);
        SPanelSettings s;
        // Lookups is a running total, so the difference is what counts. The red and value keys
        // alone make 512 reads, against a limit of 2 lookups.
        const uint64_t before = CHostPath::Lookups();
        EXPECT_EQ(CPanelIniLoader::LoadPanelIni(ini, s), "");
        EXPECT_LE(CHostPath::Lookups() - before, 2u);
        ASSERT_EQ(s.g_PaletteValues.size(), 256u);
        EXPECT_EQ(s.g_PaletteValues[255], 255);
        EXPECT_EQ(s.g_CoordBits, described ? 16 : 0);
    }
}

TEST_F(PanelIniLoader, WhiteBackgroundBecomesAPanelColour)
{
    std::string palette = "[Generate]\ncolors=256\ncolorlength=8\nwidth=1\nheight=1\n";
    // 256 dark colours: the nearest to white is the last, (255, 63, 63).
    for (int i = 0; i < 256; ++i)
        palette += "[color" + std::to_string(i) + "]\nred=" + std::to_string(i) + "\ngreen=" + std::to_string(i / 4) +
                   "\nblue=" + std::to_string(i / 4) + "\nvalue=" + std::to_string(i) + "\n";
    // There is no BackGround key, so the background starts as white and must move to a colour the
    // panel has. Integer division makes 255 / 4 equal 63.
    const std::string ini = m_install.Write("Panel/S/P/hmi.ini", palette);
    SPanelSettings s;
    EXPECT_EQ(CPanelIniLoader::LoadPanelIni(ini, s), "");
    EXPECT_EQ(s.g_ProjectBackground, MakeColorRef(255, 63, 63))
        << "the nearest-colour index is built from the new palette before white is moved through it";

    const std::string twoColours = m_install.Write(
        "Panel/S/Q/hmi.ini", "[Generate]\ncolors=2\ncolorlength=1\nwidth=1\nheight=1\nBackGround=7\n"
                             "[color0]\nred=0\n[color1]\nred=255\ngreen=255\nblue=255\n");
    // s still holds the 256 dark colours from the first load. The new palette contains pure white,
    // so the result stays 0xFFFFFF only if the nearest colour is sought in the new palette.
    EXPECT_EQ(CPanelIniLoader::LoadPanelIni(twoColours, s), "");
    EXPECT_EQ(s.g_ProjectBackground, 0xFFFFFFu) << "an index outside the palette counts as no index";
}

TEST_F(PanelIniLoader, SixteenBitPanel)
{
    // The lengths are bit counts, so the number of levels is a power of two: 2 gives four red
    // levels, 1 gives two green ones and 0 gives a single blue one. Without a [Blue] section that
    // level is 0.
    const std::string ini = m_install.Write("Panel/S/M/hmi.ini", R"([Generate]
colorlength=16
RedLength=2
GreenLength=1
BlueLength=0
width=800
height=0
[Red]
Red0=0
Red1=85
Red2=170
Red3=250
[Green]
Green0=0
Green1=255
)");
    SPanelSettings s;
    // The zero height brings the message, but the rest of the file is still read, so the checks
    // below hold despite the failure.
    EXPECT_EQ(CPanelIniLoader::LoadPanelIni(ini, s), "please close the project and check the ini file!");
    EXPECT_EQ(s.g_PanelWidth, 800);
    EXPECT_EQ(s.redLevelTable, (std::vector<uint8_t>{0, 85, 170, 250}));
    EXPECT_EQ(s.greenLevelTable, (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(s.blueLevelTable, (std::vector<uint8_t>{0}));
    // The lookup maps an intensity to the index of the nearest level. Between red levels 0 and 85
    // the middle is 42.5, so 42 goes to index 0 and 43 to index 1; for green the middle is 127.5.
    EXPECT_EQ(s.g_RedLevel[42], 0);
    EXPECT_EQ(s.g_RedLevel[43], 1);
    EXPECT_EQ(s.g_GreenLevel[127], 0);
    EXPECT_EQ(s.g_GreenLevel[128], 1);
    // With one level, even a bright blue such as 200 has index 0.
    EXPECT_EQ(s.g_BlueLevel[200], 0);
    EXPECT_EQ(s.g_InvalidColor, 0xFEFEFEu);
    EXPECT_FALSE(s.g_HasExpansionPort) << "DevicePortInfo defaults to 3";
    EXPECT_EQ(s.g_ProjectBackground, MakeColorRef(250, 255, 0)) << "white at the nearest levels";
}

TEST_F(PanelIniLoader, CountsFromTheFileAreBounded)
{
    const std::string ini = m_install.Write("Panel/S/M/hmi.ini", R"([Generate]
colors=2000000000
colorlength=16
RedLength=40
GreenLength=-3
BlueLength=9
InvalidColor=(1,2)
width=1
height=1
)");
    SPanelSettings s;
    // Numbers out of range are brought to the nearest limit without a message: 40 and 9 bits
    // become 8, which gives 256 levels, and -3 becomes 0, which gives one.
    EXPECT_EQ(CPanelIniLoader::LoadPanelIni(ini, s), "");
    EXPECT_EQ(s.g_PanelPalette.size(), 256u) << "a palette has at most 256 colours";
    EXPECT_EQ(s.g_RedLength, 8);
    EXPECT_EQ(s.redLevelTable.size(), 256u);
    EXPECT_EQ(s.g_GreenLength, 0);
    EXPECT_EQ(s.greenLevelTable.size(), 1u);
    EXPECT_EQ(s.g_BlueLength, 8);
    EXPECT_EQ(s.g_InvalidColor, 0xFEFEFEu) << "an incomplete colour text keeps the default";
}
