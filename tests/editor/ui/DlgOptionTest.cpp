#include "platform/OptionFile.h"
#include "editor/ui/DlgOption.h"
#include "inhouse/LanguageLibrary.h"
#include "model/EditorSettings.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "platform/AppFolders.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class DlgOptionTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CAppFolders::SetProgramDir(KORVINEL_SOURCE_INSTALL_DIR);
        CAppFolders::SetDataDir(m_data.path().toStdString());
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
    }

    QTemporaryDir m_data;
    CMessageRecorder m_messages;
    CCurrentEnglish m_english;
};

TEST_F(DlgOptionTest, PortAndAutosaveControlsFollowTheStoredValues)
{
    const struct
    {
        const char* port;
        int period;
        int portIndex;
        bool autosave;
        QString minutes;
    } cases[] = {
        {"COM3", 300000, 2, true, "5"},
        {"COM0", 420000, -1, true, "60"},     // 7 minutes is no entry
        {"/dev/ttyUSB0", 0, -1, false, "1"},  // off: first entry, disabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        CDlgOption dialog;
        dialog.Values().comPort = c.port;
        dialog.Values().savePeriod = c.period;
        dialog.Values().gridStep = 10;
        dialog.Values().gridDotSpacing = 5;
        dialog.InitDialog();
        auto* port = Child<QComboBox>(dialog, "9078");
        // COM1 to COM16, then the ports this machine lists.
        EXPECT_GE(port->count(), 16);
        EXPECT_EQ(port->itemText(15), "COM16");
        EXPECT_TRUE(port->isEditable());
        if (c.portIndex >= 0) {
            EXPECT_EQ(port->currentIndex(), c.portIndex);
        }
        EXPECT_EQ(port->currentText(), c.port);
        EXPECT_EQ(Child<QCheckBox>(dialog, "1253")->isChecked(), c.autosave);
        EXPECT_EQ(Child<QComboBox>(dialog, "9058")->isEnabled(), c.autosave);
        EXPECT_EQ(Child<QComboBox>(dialog, "9058")->currentText(), c.minutes);
        dialog.accept();
        // A port the list does not hold is kept when no entry was chosen.
        EXPECT_EQ(dialog.Values().comPort, c.portIndex >= 0 ? std::string(c.port) : std::string(c.port));
        EXPECT_EQ(dialog.Values().savePeriod, c.autosave ? Child<QComboBox>(dialog, "9058")->currentText().toInt() * 60000 : 0);
    }
}

TEST_F(DlgOptionTest, OkCopiesTheControlsBackIntoTheSettings)
{
    EditorSettings().g_GridStep = 10;
    EditorSettings().g_GridDotSpacing = 10;
    EditorSettings().g_SavePeriod = 300000;
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* step = Child<QSpinBox>(*dialog, "9007");
        EXPECT_EQ(step->minimum(), 2); // grid step 1 and 51 cannot be entered
        EXPECT_EQ(step->maximum(), 50);
        step->setValue(20);
        Child<QComboBox>(*dialog, "9078")->setCurrentIndex(5);
        Child<QCheckBox>(*dialog, "1253")->setChecked(false);
        EXPECT_FALSE(Child<QComboBox>(*dialog, "9058")->isEnabled());
        Child<QCheckBox>(*dialog, "9398")->setChecked(false);
        Child<QRadioButton>(*dialog, "9142")->setChecked(true);
        Child<QSpinBox>(*dialog, "1323")->setValue(200);
        Child<QPushButton>(*dialog, "1")->click();
    });
    COptionValues before, after;
    ASSERT_TRUE(CDlgOption::EditOptions(nullptr, &before, &after));
    EXPECT_EQ(before.savePeriod, 300000);
    EXPECT_EQ(after.savePeriod, 0);
    EXPECT_EQ(EditorSettings().g_GridStep, 20);
    EXPECT_EQ(EditorSettings().g_DefaultComPort, "COM6");
    EXPECT_EQ(EditorSettings().g_SavePeriod, 0);
    EXPECT_EQ(EditorSettings().g_ViewRatio, 200);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(ProjectSettings().g_ImageFeatureFlag, 1u);
    const std::string option = COptionFile::Path();
    EXPECT_EQ(CIniStore::ReadString(option, "software", "DefaultComPort", ""), "COM6");
    EXPECT_EQ(CIniStore::ReadInt(option, "software", "SavePeriod", -1), 0);
}

TEST_F(DlgOptionTest, UserModeButtonWritesTheNextStartsModeAndTellsTheUser)
{
    EditorSettings().g_UserMode = 1;
    CDlgOption dialog;
    dialog.InitDialog();
    for (int pass = 0; pass < 2; ++pass)
        Child<QPushButton>(dialog, "9505")->click();
    EXPECT_EQ(CIniStore::ReadString(COptionFile::Path(), "software", "usermode", ""), "0");
    EXPECT_EQ(EditorSettings().g_UserMode, 1);
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(58082));
}

} // namespace

// A device path typed as the port is what the transfer tries first.
TEST_F(DlgOptionTest, ATypedPortIsTaken)
{
    CDlgOption dialog;
    dialog.Values().comPort = "COM1";
    dialog.Values().gridStep = 10;
    dialog.Values().gridDotSpacing = 5;
    dialog.InitDialog();
    auto* port = Child<QComboBox>(dialog, "9078");
    port->setEditText("/dev/ttyACM3");
    dialog.accept();
    EXPECT_EQ(dialog.Values().comPort, "/dev/ttyACM3");
}
