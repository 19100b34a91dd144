// A project with one unit of every display class (print, window position,
// alarm bar, marquee, camera, web page) and an alarm and a print window made
// from the installation's own templates: it saves and reads back
// byte-identically, compiles with the print flag raised, and its image goes
// to a simulated panel.

#include "app/ProjectTestSupport.h"

#include "app/AlarmPrintWindows.h"
#include "app/CoreServices.h"
#include "app/PagePrintWindowSetup.h"
#include "app/PageWarnSetup.h"
#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "model/Project.h"
#include "compile/RleCompress.h"
#include "model/UnitAct.h"
#include "platform/PropertySheetRecorder.h"
#include "transfer/DownloadTestSupport.h"
#include "transfer/ProjectDownloadSupport.h"
#include "transfer/DownloadWorker.h"
#include "inhouse/MessagePlugin.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitVar.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitCamera.h"
#include "units/data/UnitExplorer.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitWindow.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using projectdownload::At;

// Fills one screen with a unit of each display class. Settings are made before AddUnit, because
// the unit is moved into the picture and the local pointer is empty afterwards.
void AddEveryDisplayUnit(CPic& pic)
{
    auto window = At<CUnitWindow>(5, 5, 40, 20);
    window->m_areaExtent = 320;
    window->m_windowNumber = 3;
    pic.AddUnit(std::move(window));
    auto print = At<CUnitPrint>(50, 5, 60, 40);
    print->m_printOption = 1;
    pic.AddUnit(std::move(print));
    auto alarm = At<CUnitAlarm>(5, 50, 200, 20);
    alarm->AddSubUnit(At<CUnitPaintRect>(5, 50, 30, 20));
    // A message claims its boxes by number: unitCount says how many of the unit's sub-units belong
    // to it, in order. One box and one message of count 1 therefore match exactly.
    alarm->m_messages.emplace_back().unitCount = 1;
    pic.AddUnit(std::move(alarm));
    auto horse = std::make_unique<CUnitHorse>();
    horse->m_y = 80, horse->m_height = 16;
    horse->AddSubUnit(At<CUnitPaintRect>(0, 80, 40, 16));
    horse->m_messages.emplace_back().unitCount = 1;
    // Position, height, box and message are all in place before the geometry is committed.
    horse->CommitGeometry();
    pic.AddUnit(std::move(horse));
    pic.AddUnit(At<CUnitCamera>(5, 100, 100, 80));
    pic.AddUnit(At<CUnitExplorer>(110, 100, 100, 80));
}

// The installation's window templates, as the build's installation ships
// them, in the test installation.
void CopyWindowTemplates(projtest::CProjectInstall& install)
{
    // A failed ASSERT returns from this helper only, so the remaining templates and the ini would
    // then not be written while the calling test goes on.
    for (const char* name : {"AlarmEntry.dvt", "PrintEntry.dvt", "AlarmWindow.stp", "PrintWindow.stp"}) {
        QFile file(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/Template/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name << " is in the installation";
        const QByteArray bytes = file.readAll();
        install.Write(std::string("Template/") + name, std::string(bytes.begin(), bytes.end()));
    }
    // Makes the panel series point at the copied templates. The ini gives the names without their
    // extensions: the entry templates are the .dvt files and the window templates the .stp files.
    install.Write("Panel/S/Descript.ini", "[Generate]\nBackGround=-1\n"
                                          "[UnitTempPath]\nTempName18=\\Template\\AlarmEntry\n"
                                          "TempName23=\\Template\\PrintEntry\n"
                                          "[EtcTempPath]\nAlarmWindowName=\\Template\\AlarmWindow\n"
                                          "PrintWindowName=\\Template\\PrintWindow\n");
}

} // namespace

TEST(DisplayProjectDownload, AlarmAndPrintWindowsFromTheInstallationAndEveryDisplayUnitDownload)
{
    // Declared outside the block because the image has to outlive the test installation and the
    // sheet recorder, which end with the block. The download afterwards needs only these bytes.
    std::vector<uint8_t> image;
    {
        projtest::CProjectInstall install;
        CopyWindowTemplates(install);
        DisplayAppState().unitFactory = nullptr; // the program's own classes
        projtest::MakeEmptyProject();
        ConnectDeviceConfig();
        // Takes the place of the user at the property sheets, which the window functions below
        // open. It has to be installed before the first of them is called.
        CPropertySheetRecorder sheets;
        sheets.Install();

        auto node = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = 1;
        pic->m_width = 320;
        pic->m_height = 240;
        AddEveryDisplayUnit(*pic);
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));

        int printSheets = 0;
        // One handler answers both kinds of sheet: the casts give null for a page of the other
        // kind. Returning true accepts the sheet with the values set here. The counter tells the
        // print sheets apart: the first, for the new window, must start with option 0, and the
        // second, opened after the project was read back, must show the 1 stored by the first.
        sheets.SetUser([&printSheets](const SPropertySheetRequest& r) {
            EXPECT_FALSE(r.applyButton);
            if (const auto* warn = dynamic_cast<const SPageWarnSetup*>(r.SetupOf(1)))
                warn->values->interval = 30;
            if (const auto* print = dynamic_cast<const SPagePrintWindowSetup*>(r.SetupOf(1))) {
                EXPECT_EQ(print->values->option, printSheets++ == 0 ? 0 : 1) << "the print unit's option";
                print->values->option = 1;
            }
            return true;
        });
        std::string error;
        CTreeNode* alarmWindow = CAlarmPrintWindows::NewAlarmWindow(&error);
        ASSERT_NE(alarmWindow, nullptr) << error;
        CTreeNode* printWindow = CAlarmPrintWindows::NewPrintWindow(nullptr, &error);
        ASSERT_NE(printWindow, nullptr) << error;
        // Each folder was empty, so these are the numbers of the first alarm and the first print
        // window. The searches after reading back use the same numbers.
        EXPECT_EQ(alarmWindow->m_pic->m_number, 61001);
        EXPECT_EQ(printWindow->m_pic->m_number, 62001);

        const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
        ASSERT_FALSE(first.empty()) << error;
        // From here on the windows are looked up again by number or folder; the node pointers
        // obtained before the read are not used any more.
        ASSERT_TRUE(CProjectFile::Read(first, &error)) << error;
        EXPECT_EQ(CProjectFile::ToBytes(&error), first) << "a second save is byte-identical";

        // What was read back is still a working pair of windows.
        ASSERT_EQ(ProjectNodes().AlarmWindowFolder->m_children.size(), 1u);
        // Exactly one child is required in each folder, which also makes the m_children[0]
        // accesses below valid.
        ASSERT_EQ(ProjectNodes().PrintWindowFolder->m_children.size(), 1u);
        CUnit* alarmEntry = CAlarmPrintWindows::FindAlarmEntry(61001);
        ASSERT_NE(alarmEntry, nullptr);
        EXPECT_NE(dynamic_cast<CUnitAlterIf*>(alarmEntry), nullptr);
        // The 30 was entered in the alarm sheet and has been through the save and the read, so it
        // shows that the setting reached the window's units and not just the sheet.
        EXPECT_EQ(CAlarmPrintWindows::AlarmInterval(*alarmEntry)->m_operand, 30);
        EXPECT_NE(CAlarmPrintWindows::AlarmTrigger(*alarmEntry), nullptr);
        CPic& readPrint = *ProjectNodes().PrintWindowFolder->m_children[0]->m_pic;
        CUnitPrint* printUnit = nullptr;
        // PrintGroup also hands back the print unit through its second argument, which is
        // dereferenced next; the ASSERT stops the test if no group was found.
        ASSERT_NE(CAlarmPrintWindows::PrintGroup(readPrint, &printUnit), nullptr);
        EXPECT_EQ(printUnit->m_printOption, 1);
        EXPECT_EQ(CAlarmPrintWindows::PrintTrigger(*CAlarmPrintWindows::FindPrintEntry(62001))->GetTypeKey(),
                  CAlarmPrintWindows::kReadVarKey);
        // Opens the print sheet for the second time, where the handler above expects option 1. The
        // result 1 means that the sheet was accepted.
        EXPECT_EQ(CAlarmPrintWindows::PrintWindowProperties(*ProjectNodes().PrintWindowFolder->m_children[0], nullptr,
                                                            &error),
                  1)
            << error;

        const SDownloadImageResult result =
            CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
        ASSERT_TRUE(result.ok) << result.error;
        // The picture holds a print unit and the project a print window, so the compile has to
        // raise the flag.
        EXPECT_TRUE(result.printUsed);
        EXPECT_TRUE(DownloadImage::Verify(result.image));
        image = result.image;
    }

    projectdownload::ExpectDownloadReachesPanel(image);
}

// Messages edited by the message editor (its Apply, as the page calls it):
// the alarm bar's two messages (boxes) reordered, one made to follow a panel
// bit; the marquee's settings and values. They save, read back, compile and
// reach the panel.
TEST(DisplayProjectDownload, MessagesFromTheMessageEditorCompileAndDownload)
{
    // The ASSERTs inside the callback leave only the callback. The failure is recorded, but saving
    // and compiling would still run with whatever the picture holds by then.
    const std::vector<uint8_t> image = projectdownload::SaveAndCompile([](CPic& pic) {
        auto alarm = At<CUnitAlarm>(5, 50, 200, 20);
        alarm->AddSubUnit(At<CUnitPaintRect>(5, 50, 30, 20));
        alarm->AddSubUnit(At<CUnitPaintRect>(40, 50, 30, 20));
        alarm->m_messages.emplace_back().unitCount = 1;
        alarm->m_messages.emplace_back().unitCount = 1;
        // Kept only to recognise the box by its address later: Apply must move the existing
        // sub-unit, not replace it with a new one.
        const CUnit* secondBox = alarm->m_subUnits[1].get();
        SPageMessagesSetup edit = SPageMessagesSetup::Of(*alarm);
        ASSERT_EQ(edit.messages.size(), 2u);
        // The messages trade places in the edited settings alone; the alarm's own boxes follow
        // when Apply is called. Entry 0 now stands for the second box, and it gets the value 7 and
        // the bit.
        std::swap(edit.messages[0], edit.messages[1]);
        edit.messages[0].value = 7;
        edit.messages[0].followsBit = true;
        edit.messages[0].variable = edit.NewVariable();
        ASSERT_TRUE(edit.messages[0].variable);
        // The bit the user chose on the address page: bit 17 of the panel.
        VarAddress& address = edit.messages[0].variable->m_addr;
        address.IsOut = 0;
        address.ComNO = 0;
        address.StationNO = 0;
        address.UnitType = VAR_KIND_BIT;
        address.DataType = TYPE_BIT;
        address.SegValue = {17};
        SPageMessagesSetup::Apply(*alarm, edit);
        // The second box must now come first, since the boxes follow their messages. Only one
        // message follows a bit, so the alarm owns one variable, and the binding must point to
        // that very object and not to the one in the edited settings' place.
        ASSERT_EQ(alarm->m_subUnits[0].get(), secondBox);
        ASSERT_EQ(alarm->m_vars.size(), 1u);
        EXPECT_EQ(alarm->m_messages[0].binding->variable, alarm->m_vars[0].get());
        pic.AddUnit(std::move(alarm));

        auto horse = std::make_unique<CUnitHorse>();
        horse->m_y = 80, horse->m_height = 16;
        horse->AddSubUnit(At<CUnitPaintRect>(0, 80, 40, 16));
        horse->m_messages.emplace_back().unitCount = 1;
        horse->CommitGeometry();
        SPageMessagesSetup marquee = SPageMessagesSetup::Of(*horse);
        // The marquee goes through the same Of and Apply pair, here for settings of the whole unit
        // as well as a message value. The length is checked on the unit itself, so it must have
        // left the edited copy.
        marquee.length = 40;
        marquee.scroll = 0;
        marquee.messages[0].value = 3;
        SPageMessagesSetup::Apply(*horse, marquee);
        EXPECT_EQ(horse->m_lengthSetting, 40);
        pic.AddUnit(std::move(horse));
    });
    // An empty image means that saving or compiling failed, and there would be nothing to send.
    ASSERT_FALSE(image.empty());
    projectdownload::ExpectDownloadReachesPanel(image);
}
