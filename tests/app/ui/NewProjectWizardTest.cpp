#include "app/AppState.h"
#include "app/ui/NewProjectWizard.h"
#include "app/ui/PageProject1.h"
#include "app/ui/PageProject2.h"
#include "app/ui/PageProject3.h"
#include "app/ui/PageProject4.h"
#include "app/ui/WizardPicture.h"
#include "inhouse/FunctionLibrary.h"
#include "inhouse/ui/DlgComInfo.h"
#include "model/DeviceConfig.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/OptionFile.h"
#include "platform/PlatformState.h"
#include "platform/ui/PropertySheet.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

class NewProjectWizardTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CAppFolders::SetProgramDir(KORVINEL_SOURCE_INSTALL_DIR);
        CAppFolders::SetDataDir(m_data.path().toStdString());
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_functions = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
        m_previousFunctions = CFunctionLibrary::SetCurrent(m_functions.get());
        m_messages.Install();
    }
    void TearDown() override
    {
        CFunctionLibrary::SetComInfoDialog(nullptr);
        CFunctionLibrary::SetCurrent(m_previousFunctions);
        CProgramStateTest::TearDown();
    }

    // Starts the wizard's sheet without a modal loop.
    CPropertySheet& Start(CNewProjectWizard& wizard)
    {
        wizard.Sheet().show();
        return wizard.Sheet();
    }
    static void Click(CPropertySheet& sheet, int id)
    {
        QPushButton* b = sheet.Button(id);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
    }
    static void SelectModel(CPropertySheet& sheet, const QString& caption)
    {
        auto* tree = sheet.findChild<QTreeWidget*>("1104");
        ASSERT_NE(tree, nullptr);
        const auto found = tree->findItems(caption, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        tree->setCurrentItem(found.front());
    }

    QTemporaryDir m_data;
    CCurrentEnglish m_english;
    std::unique_ptr<CFunctionLibrary> m_functions;
    const CFunctionLibrary* m_previousFunctions = nullptr;
    CMessageRecorder m_messages;
};

TEST_F(NewProjectWizardTest, PanelPageStartsFromTheRememberedModel)
{
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    auto* tree = sheet.findChild<QTreeWidget*>("1104");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // option.dat of the installation: series 0, model 0, series 0 expanded.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->currentItem()->text(0).startsWith("TK30-S5"));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(sheet.findChild<QLabel*>("24004")->text().contains("320 x 240"));
    EXPECT_TRUE(sheet.Button(ID_WIZNEXT)->isEnabled());
    EXPECT_FALSE(sheet.Button(ID_WIZFINISH)->isEnabled());
    // A series item leaves Next off and hides the description.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_FALSE(sheet.Button(ID_WIZNEXT)->isEnabled());
    EXPECT_TRUE(sheet.findChild<QLabel*>("24004")->isHidden());
}

TEST_F(NewProjectWizardTest, EveryModelWalksItsPagesByDevicePortInfo)
{
    struct SModelCase
    {
        const char* caption;
        std::vector<int> forward; // pages shown by Next from the panel page
    };
    const SModelCase cases[] = {
        {"TK30-S5", {1, 2, 5}},       // bits 3
        {"TK30-X8", {1, 2, 3, 4, 5}}, // bits 15
        {"RF85-T10", {1, 2, 4, 5}},   // bits 11
        {"KV85-C7", {1, 2, 4, 5}},    // bits 11
    };
    for (const SModelCase& c : cases) {
        SCOPED_TRACE(c.caption);
        CNewProjectWizard wizard;
        CPropertySheet& sheet = Start(wizard);
        SelectModel(sheet, c.caption);
        std::vector<int> seen;
        for (size_t step = 0; step < c.forward.size(); ++step) {
            Click(sheet, ID_WIZNEXT);
            seen.push_back(sheet.GetActiveIndex());
            if (sheet.GetActiveIndex() == 5)
                break;
        }
        EXPECT_EQ(seen, c.forward);
        // And back again to the panel page by the same pages.
        std::vector<int> back;
        while (sheet.GetActiveIndex() > 0) {
            Click(sheet, ID_WIZBACK);
            back.push_back(sheet.GetActiveIndex());
        }
        std::vector<int> expected(c.forward.rbegin() + 1, c.forward.rend());
        expected.push_back(0);
        EXPECT_EQ(back, expected);
    }
}

TEST_F(NewProjectWizardTest, DevicePagesTakeTheRememberedDevicesAndHandThemOn)
{
    const std::string option = COptionFile::Path();
    ASSERT_TRUE(CIniStore::WriteString(option, "device", "SlaveSelectedItem", "7"));
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    SelectModel(sheet, "TK30-X8");
    Click(sheet, ID_WIZNEXT);
    // Main port: remembered 0, the first device; its ini asks for a station.
    auto* main = dynamic_cast<CPageProject2*>(sheet.GetActivePage());
    ASSERT_NE(main, nullptr);
    auto* combo = main->findChild<QComboBox*>("1129");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(main->findChild<QLabel*>("16009")->text(), m_english.String(57890));
    EXPECT_FALSE(main->findChild<QLineEdit*>("1323")->isHidden());
    // KPL100: 9600 baud, 7 data bits, even parity, one stop bit.
    EXPECT_EQ(main->findChild<QLabel*>("24004")->text(), "9600, 7, " + m_english.String(58040) + ", 1");
    // The field starts at the device's default station, as its port settings do.
    EXPECT_EQ(main->findChild<QLineEdit*>("1323")->text(), "1"); // KPL100's DeviceDefaultStationNo
    EXPECT_EQ(main->findChild<QLineEdit*>("1323")->text().toInt(), main->GetComInfo().StationNo);
    main->findChild<QLineEdit*>("1323")->setText("12");
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(main->GetComInfo().StationNo, 12);

    // Slave port: remembered 7 of 3 devices is the last device (entry 3).
    auto* slave = dynamic_cast<CPageProject2*>(sheet.GetActivePage());
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(slave->findChild<QComboBox*>("1129")->currentIndex(), 3);
    EXPECT_EQ(slave->SelectedIndex(), 2);
    EXPECT_EQ(slave->GetDeviceFolder(), "\\Device\\KDRV20");
    // The none entry hides the station, the settings and the summary.
    slave->findChild<QComboBox*>("1129")->setCurrentIndex(0);
    EXPECT_EQ(slave->SelectedIndex(), -1);
    EXPECT_EQ(slave->GetDeviceFolder(), "");
    for (const char* id : {"1323", "1306", "9040", "24004", "9370"})
        EXPECT_TRUE(slave->findChild<QWidget*>(id)->isHidden()) << id;
    Click(sheet, ID_WIZNEXT);
    // Expansion port: remembered -1 gives the none entry.
    auto* expansion = dynamic_cast<CPageProject2*>(sheet.GetActivePage());
    ASSERT_NE(expansion, nullptr);
    EXPECT_EQ(expansion->SelectedIndex(), -1);

    // Finish here: the pages not shown hand on their constructor values.
    Click(sheet, ID_WIZFINISH);
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    const SNewProjectChoices c = wizard.Choices();
    EXPECT_EQ(c.panelName, "\\panel\\TK30\\TK30-X8");
    EXPECT_EQ(c.seriesIndex, 0);
    EXPECT_EQ(c.panelIndex, 1);
    EXPECT_EQ(c.devices[0].index, 0);
    EXPECT_EQ(c.devices[0].folder, "\\Device\\KPL100");
    EXPECT_EQ(c.devices[0].comInfo.StationNo, 12);
    EXPECT_EQ(c.devices[1].index, -1);
    EXPECT_EQ(c.devices[2].index, -1);
    EXPECT_TRUE(c.remoteDevices.empty());
    EXPECT_EQ(c.remoteIp, CPageProject4::kDefaultRemoteIp);
    EXPECT_EQ(c.remotePort, 502);
    EXPECT_EQ(c.projectName, m_english.String(3));

    CNewProjectWizard::StoreChoices(c);
    EXPECT_EQ(CIniStore::ReadInt(option, "Panel", "SelectedPanelID", -5), 1);
    EXPECT_EQ(CIniStore::ReadString(option, "Device", "SlaveSelectedItem", ""), "-1");
    EXPECT_EQ(CIniStore::ReadString(option, "Device", "ExpandSelectedItem", ""), "-1");
    EXPECT_EQ(CIniStore::ReadString(option, "SerialExpand", "Serial0", ""), "1");
}

TEST_F(NewProjectWizardTest, PortSettingsButtonEditsThroughTheFunctionLibrary)
{
    CDlgComInfo::Install();
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    Click(sheet, ID_WIZNEXT);
    auto* page = dynamic_cast<CPageProject2*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* baud = dialog->findChild<QComboBox*>("BaudRate");
        baud->setCurrentIndex(baud->findData(19200));
        dialog->findChild<QComboBox*>("Parity")->setCurrentIndex(1);
        dialog->findChild<QComboBox*>("StopBits")->setCurrentIndex(2);
        dialog->findChild<QPushButton*>("1")->click();
    });
    page->findChild<QPushButton*>("9040")->click();
    EXPECT_EQ(page->GetComInfo().BaudRate, 19200);
    EXPECT_EQ(page->findChild<QLabel*>("24004")->text(), "19200, 7, " + m_english.String(58039) + ", 2");
}

TEST_F(NewProjectWizardTest, RemotePageChecksAndKeepsItsRecords)
{
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    SelectModel(sheet, "TK30-X8");
    while (sheet.GetActiveIndex() != 4)
        Click(sheet, ID_WIZNEXT);
    auto* page = dynamic_cast<CPageProject4*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* id = page->findChild<QLineEdit*>("1323");
    auto* name = page->findChild<QLineEdit*>("1000");
    auto* device = page->findChild<QComboBox*>("9512");
    auto* list = page->findChild<QListWidget*>("1129");
    auto* add = page->findChild<QPushButton*>("3003");
    auto* modify = page->findChild<QPushButton*>("9509");
    auto* remove = page->findChild<QPushButton*>("9510");

    struct SRefused
    {
        QString id;
        const char* name;
        int device;
        QString message;
    };
    // The id goes to the panel as 16 bytes of the code page in a field that
    // ends at a zero: a zero or a character of two bytes is refused naming
    // the field (the 16 characters pass the checks before it).
    const QString zeroId = QString("12345678") + QChar(0) + "bcdef01";
    const QString wideId = QString("12345678abcdef0") + QChar(0x6C34);
    const SRefused refused[] = {
        {"123", "Pump", 0, m_english.String(58085)},
        {zeroId, "Pump", 0, "Net id: A text cannot hold a zero character (U+0000)."},
        {wideId, "Pump", 0, "Net id: At most 16 bytes; this text has 17."},
        {"0000000000000000", "Pump", 0, m_english.String(58085)},
        {"00000000000000zz", "Pump", 0, m_english.String(58085)}, // both halves read as 0
        {"01-02-03-04-05-06-07-0g", "Pump", 0, m_english.String(58085)},
        {"0123456789abcdef", "", 0, m_english.String(58086)},
        {"0123456789abcdef", "Pump", -1, "Please set a device!"},
    };
    for (const SRefused& r : refused) {
        SCOPED_TRACE(r.id.toStdString());
        m_messages.Clear();
        id->setText(r.id);
        name->setText(r.name);
        device->setCurrentIndex(r.device);
        add->click();
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].text, r.message);
        EXPECT_EQ(list->count(), 0);
    }

    // Dashed groups become 16 lower-case digits.
    id->setText("01-23-45-67-89-AB-CD-EF");
    name->setText("Pump");
    device->setCurrentIndex(1);
    add->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(page->RemoteDevices().front().netId, "0123456789abcdef");
    EXPECT_EQ(page->RemoteDevices().front().devicePath, "\\Device\\KRIO16");
    EXPECT_EQ(list->item(0)->text(), "Pump:" + device->itemText(1));
    // Modify refuses the dashed form.
    m_messages.Clear();
    id->setText("01-23-45-67-89-AB-CD-EF");
    modify->click();
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    for (const char* n : {"Valve", "Fan"}) {
        id->setText("00000000000000a1");
        name->setText(n);
        device->setCurrentIndex(2);
        list->setCurrentRow(-1);
        add->click();
    }
    ASSERT_EQ(list->count(), 3);
    // Changing the selected entry replaces its record in place.
    list->setCurrentRow(1);
    EXPECT_EQ(name->text(), "Valve");
    name->setText("Valve 2");
    modify->click();
    EXPECT_EQ(list->item(1)->text(), "Valve 2:" + device->itemText(2));
    EXPECT_EQ(std::next(page->RemoteDevices().begin())->netName, "Valve 2");
    // Deleting the last entry selects the new last one and shows its record.
    list->setCurrentRow(2);
    remove->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(name->text(), "Valve 2");

    // The address and the port go on as typed or not at all.
    page->findChild<QLineEdit*>("9514")->setText("10.1.2.3");
    page->findChild<QLineEdit*>("9471")->setText("8080");
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 5);
    EXPECT_EQ(page->RemoteIp(), 0x0A010203u);
    EXPECT_EQ(page->RemotePort(), 8080);

    // The final page refuses an empty name and stays.
    auto* project = sheet.findChild<QLineEdit*>("1000", Qt::FindChildrenRecursively);
    auto* final = dynamic_cast<CPageProject3*>(sheet.GetActivePage());
    ASSERT_NE(final, nullptr);
    project = final->findChild<QLineEdit*>("1000");
    project->setText("");
    m_messages.Clear();
    Click(sheet, ID_WIZFINISH);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].caption, m_english.String(2));
    EXPECT_TRUE(sheet.isVisible());
    project->setText("Line 4");
    Click(sheet, ID_WIZFINISH);
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    const SNewProjectChoices c = wizard.Choices();
    EXPECT_EQ(c.projectName, "Line 4");
    ASSERT_EQ(c.remoteDevices.size(), 2u);
    EXPECT_EQ(c.remoteDevices[1].netName, "Valve 2");
}

// What the wizard's fields cannot hand on as typed is refused on the page
// with the field's name and range: the station outside the device's range,
// an address number beyond a byte, a port beyond 16 bits or not a number, a
// project name the project file cannot keep.
TEST_F(NewProjectWizardTest, FieldsOutOfTheirRangeAreRefusedOnTheirPage)
{
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    SelectModel(sheet, "TK30-X8");
    Click(sheet, ID_WIZNEXT);
    auto* main = dynamic_cast<CPageProject2*>(sheet.GetActivePage());
    ASSERT_NE(main, nullptr);
    auto* station = main->findChild<QLineEdit*>("1323");
    // KPL100 answers to stations 0 to 31; 99999 would wrap to 34463 in 16 bits.
    // A number with letters after it is no number (not the 12 before them),
    // and is told so.
    const struct
    {
        const char* typed;
        const char* message;
    } refusedStations[] = {
        {"99999", "Station number: Out of range! [0 - 31]"},
        {"32", "Station number: Out of range! [0 - 31]"},
        {"-1", "Station number: Out of range! [0 - 31]"},
        {"99999999999999999999", "Station number: Out of range! [0 - 31]"},
        {"", "Station number: Out of range! [0 - 31]"},
        {"12abc", "Station number: 12abc is not a whole number. [0 - 31]"},
        {"abc", "Station number: abc is not a whole number. [0 - 31]"},
        {"1e3", "Station number: 1e3 is not a whole number. [0 - 31]"},
        {"0x10", "Station number: 0x10 is not a whole number. [0 - 31]"},
        {"1 2", "Station number: 1 2 is not a whole number. [0 - 31]"},
    };
    for (const auto& r : refusedStations) {
        SCOPED_TRACE(r.typed);
        m_messages.Clear();
        station->setText(r.typed);
        Click(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].text, r.message);
    }
    // Blanks around a number are no part of it.
    station->setText(" 12");
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(main->GetComInfo().StationNo, 12);
    Click(sheet, ID_WIZBACK);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    // Finish takes the field as Next does.
    station->setText("40");
    m_messages.Clear();
    Click(sheet, ID_WIZFINISH);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    station->setText("31");
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(main->GetComInfo().StationNo, 31);

    while (sheet.GetActiveIndex() != 4)
        Click(sheet, ID_WIZNEXT);
    auto* remote = dynamic_cast<CPageProject4*>(sheet.GetActivePage());
    ASSERT_NE(remote, nullptr);
    auto* address = remote->findChild<QLineEdit*>("9514");
    auto* port = remote->findChild<QLineEdit*>("9471");
    const struct
    {
        const char* address;
        const char* port;
        const char* message;
    } refused[] = {
        {"999.1.1.1", "502", "Remote server address: "},
        {"10.1.2", "502", "Remote server address: "},
        // An empty part is no 0: "1..2.3" is not 1.0.2.3.
        {"1..2.3", "502", "Remote server address: "},
        {"1.2.3.", "502", "Remote server address: "},
        {"1.2.3.4x", "502", "Remote server address: "},
        {"10.1.2.3", "99999", "Remote server port: "},
        {"10.1.2.3", "0", "Remote server port: "},
        {"10.1.2.3", "port", "Remote server port: "},
        // Read as the station number and every other whole-number field:
        // a sign is part of the number.
        {"10.1.2.3", "-1", "Remote server port: Out of range! [1 - 65535]"},
        {"10.1.2.3", "+0", "Remote server port: Out of range! [1 - 65535]"},
        {"10.1.2.3", "+65536", "Remote server port: Out of range! [1 - 65535]"},
        {"10.1.2.3", "5 02", "Remote server port: 5 02 is not a whole number. [1 - 65535]"},
        {"10.1.2.3", "", "Remote server port: Out of range! [1 - 65535]"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.address) + " " + r.port);
        m_messages.Clear();
        address->setText(r.address);
        port->setText(r.port);
        Click(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 4);
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_TRUE(m_messages.Calls()[0].text.startsWith(r.message)) << m_messages.Calls()[0].text.toStdString();
    }
    EXPECT_EQ(remote->RemoteIp(), CPageProject4::kDefaultRemoteIp);
    EXPECT_EQ(remote->RemotePort(), 502);
    address->setText("10.1.2.3");
    port->setText("+503");
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 5);
    EXPECT_EQ(remote->RemotePort(), 503);
    Click(sheet, ID_WIZBACK);
    ASSERT_EQ(sheet.GetActiveIndex(), 4);
    address->setText("255.255.255.255");
    port->setText("65535");
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 5);
    EXPECT_EQ(remote->RemoteIp(), 0xFFFFFFFFu);
    EXPECT_EQ(remote->RemotePort(), 65535);

    // The name: one of 300 characters, or of fewer characters but more
    // bytes, is refused as typed (not cut) and the page stays.
    auto* name = sheet.GetActivePage()->findChild<QLineEdit*>("1000");
    ASSERT_NE(name, nullptr);
    const struct
    {
        QString typed;
        const char* message;
    } names[] = {
        {QString(300, QChar('n')), "Project name: At most 254 bytes; this text has 300."},
        {QString(200, QChar(0x6C34)), "Project name: At most 254 bytes; this text has 400."}, // two bytes each
        // Characters the project's code page lacks are named, not stored as "?".
        {QString::fromUtf8("Pump \xF0\x9F\x98\x80"),
         "Project name: The project's code page (GBK) has no character \"\xF0\x9F\x98\x80\" (U+1F600)."},
        {QString::fromUtf8("Gr\xC3\xB6\xC3\x9F\x65 Gr\xC3\xB6\xC3\x9F\x65"),
         "Project name: The project's code page (GBK) has no characters \"\xC3\xB6\" (U+00F6), \"\xC3\x9F\" (U+00DF)."},
    };
    for (const auto& n : names) {
        name->setText(n.typed);
        m_messages.Clear();
        Click(sheet, ID_WIZFINISH);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_NE(sheet.result(), ID_WIZFINISH);
        EXPECT_EQ(name->text(), n.typed);
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].text, QString::fromUtf8(n.message));
    }
    name->setText(QString(127, QChar(0x6C34)));
    Click(sheet, ID_WIZFINISH);
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    EXPECT_EQ(CCodePage::FromQString(wizard.Choices().projectName).size(), 254u);
}

// The name page puts the cursor in the name field with the proposed name
// chosen: a name typed at once replaces it, and Return, which presses Finish
// on this page, makes the project with that name. Back and to it again, the
// name typed is kept and chosen once more.
TEST_F(NewProjectWizardTest, ANameTypedAtOnceOnTheNamePageIsTheProjectsName)
{
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    SelectModel(sheet, "TK30-S5");
    while (sheet.GetActiveIndex() != 5)
        Click(sheet, ID_WIZNEXT);
    auto* name = sheet.GetActivePage()->findChild<QLineEdit*>("1000");
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(sheet.focusWidget(), name);
    QTest::keyClicks(sheet.focusWidget(), "Filling line");
    EXPECT_EQ(name->text(), "Filling line");

    Click(sheet, ID_WIZBACK);
    Click(sheet, ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 5);
    ASSERT_EQ(sheet.focusWidget(), name);
    EXPECT_EQ(name->selectedText(), "Filling line");
    QTest::keyClicks(sheet.focusWidget(), "Bottling");
    QTest::keyClick(sheet.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    EXPECT_EQ(wizard.Choices().projectName, "Bottling");
}

// The remote-device page, like every other page after the panel's, shows the
// chosen panel's picture and has Finish, which takes the remote server as
// Next would and makes the project.
TEST_F(NewProjectWizardTest, RemotePageHasFinishAndThePanelsPicture)
{
    CNewProjectWizard wizard;
    CPropertySheet& sheet = Start(wizard);
    SelectModel(sheet, "TK30-X8");
    while (sheet.GetActiveIndex() != 5)
        Click(sheet, ID_WIZNEXT);
    const QRect picture = CWizardPicture::PictureRect(CWizardPicture::Background());
    const QImage onFinalPage = sheet.GetActivePage()->grab(picture).toImage();
    Click(sheet, ID_WIZBACK);
    ASSERT_EQ(sheet.GetActiveIndex(), 4);
    auto* remote = dynamic_cast<CPageProject4*>(sheet.GetActivePage());
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->grab(picture).toImage(), onFinalPage);
    ASSERT_TRUE(sheet.Button(ID_WIZFINISH)->isEnabled());

    // A port out of range keeps the wizard open, as Next does.
    remote->findChild<QLineEdit*>("9514")->setText("10.1.2.3");
    remote->findChild<QLineEdit*>("9471")->setText("99999");
    m_messages.Clear();
    Click(sheet, ID_WIZFINISH);
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.startsWith("Remote server port: ")) << m_messages.Calls()[0].text.toStdString();
    remote->findChild<QLineEdit*>("9471")->setText("1502");
    Click(sheet, ID_WIZFINISH);
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
    EXPECT_EQ(wizard.Choices().remoteIp, 0x0A010203u);
    EXPECT_EQ(wizard.Choices().remotePort, 1502);
}

} // namespace
