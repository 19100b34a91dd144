#include "platform/OptionFile.h"
#include "editor/ui/DlgOption.h"
#include "inhouse/LanguageLibrary.h"
#include "model/EditorSettings.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "platform/AppFolders.h"
#include "platform/FileWriter.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "platform/SettingsFile.h"
#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"
#include "support/RawFiles.h"
#include "transfer/LibusbTransfer.h"
#include "transfer/PcRuntime.h"
#include "transfer/LinkDiscovery.h"
#include "transfer/LinkSwitch.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/ui/DlgDown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <set>
#include <string>

#include <unistd.h>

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

// Options > OK when the user's folder is full (at the write, the sync or
// the rename of option.dat): the file keeps every byte, and the user is
// told what failed and where.
TEST_F(DlgOptionTest, OkOnAFullDiskKeepsTheOptionFileAndSaysWhy)
{
    const std::string option = COptionFile::Path();
    ASSERT_FALSE(option.empty());
    auto bytes = [&] {
        QFile file(QString::fromStdString(option));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = bytes();
    ASSERT_GT(before.size(), 0);
    for (const CFileWriter::EStep step :
         {CFileWriter::EStep::Write, CFileWriter::EStep::Sync, CFileWriter::EStep::Rename}) {
        SCOPED_TRACE(int(step));
        CFileWriter::InstallFault([step](CFileWriter::EStep at, const std::string&) { return at == step ? ENOSPC : 0; });
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Child<QSpinBox>(*dialog, "1323")->setValue(150);
            Child<QPushButton>(*dialog, "1")->click();
        });
        m_messages.Clear();
        ASSERT_TRUE(CDlgOption::EditOptions(nullptr));
        CFileWriter::InstallFault({});
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        const QString text = m_messages.Calls()[0].text;
        EXPECT_TRUE(text.contains(QString::fromStdString(option) + ": No space left on device")) << text.toStdString();
        EXPECT_EQ(bytes(), before);
    }
}

// The PC run-time folder lives in the user's settings file (where Qt's
// settings class keeps it). Options > OK with a new folder when that file's
// file system is full: the file keeps every byte, and the user is told what
// failed and where.
TEST_F(DlgOptionTest, OkOnAFullSettingsFolderKeepsTheRunTimeFolderAndSaysWhy)
{
    // The user's settings go to a tmpfs for the length of the test.
    const rawfiles::CSettingsOnTmpfs settings;
    if (!settings.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << settings.Error() << ")";
    const std::string& mount = settings.Folder();
    const std::string path = mount + "/MORVATH/Korvinel.conf";
    ASSERT_EQ(QSettings("MORVATH", "Korvinel").fileName(), QFile::decodeName(path.c_str()));

    const QString first = m_data.path() + "/first run-time";
    const QString second = m_data.path() + "/second run-time";
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    std::string error;
    ASSERT_TRUE(CPcRuntime::SetInstalledDir(QFile::encodeName(first).toStdString(), &error)) << error;
    {
        // A file larger than the page left free below (where Qt's settings
        // class puts its lock file, then loses the file without a word).
        CSettingsFile other(path);
        other.SetValue("Other/Long", QString(5000, u'x'));
        ASSERT_TRUE(other.Write(&error)) << error;
    }
    const std::string old = rawfiles::Bytes(path);
    ASSERT_GT(old.size(), 5000u);
    settings.Tmpfs().Fill("filler", 4096);

    const auto ok = [](const QString& folder) {
        QTimer::singleShot(0, [folder] {
            auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Child<QLineEdit>(*dialog, "RuntimeFolder")->setText(folder);
            Child<QPushButton>(*dialog, "1")->click();
        });
        ASSERT_TRUE(CDlgOption::EditOptions(nullptr));
    };
    // The folder unchanged: nothing to write, nothing to say.
    m_messages.Clear();
    ok(first);
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(rawfiles::Bytes(path), old);

    m_messages.Clear();
    ok(second);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    const QString text = m_messages.Calls()[0].text;
    EXPECT_TRUE(text.contains("PC run-time folder")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("cannot write " + path + ": No space left on device")))
        << text.toStdString();
    EXPECT_EQ(text.count("cannot be kept"), 1) << text.toStdString();
    EXPECT_EQ(rawfiles::Bytes(path), old);
    EXPECT_EQ(rawfiles::Names(mount + "/MORVATH"), std::set<std::string>{"Korvinel.conf"});
    EXPECT_EQ(CPcRuntime::InstalledDir(), QFile::encodeName(first).toStdString());

    // With room again the next OK keeps the new folder.
    ASSERT_EQ(::unlink((mount + "/filler").c_str()), 0);
    m_messages.Clear();
    ok(second);
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(CPcRuntime::InstalledDir(), QFile::encodeName(second).toStdString());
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

    // The option file cannot be written (a full disk): the user is told that
    // the mode was not kept, where and why, not that it takes effect.
    const std::string option = COptionFile::Path();
    const std::string before = CIniStore::ReadString(option, "software", "usermode", "");
    EditorSettings().g_UserMode = 0; // the button would now write "1"
    CFileWriter::InstallFault([](CFileWriter::EStep at, const std::string&) {
        return at == CFileWriter::EStep::Write ? ENOSPC : 0;
    });
    m_messages.Clear();
    Child<QPushButton>(dialog, "9505")->click();
    CFileWriter::InstallFault({});
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    const QString text = m_messages.Calls()[0].text;
    EXPECT_NE(text, CLanguageLibrary::LoadString(58082));
    EXPECT_TRUE(text.startsWith("The new user mode could not be kept")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(option) + ": No space left on device")) << text.toStdString();
    EXPECT_EQ(CIniStore::ReadString(option, "software", "usermode", ""), before);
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

namespace {

// The link settings of the options: a new user starts from the
// installation's USB ids, and what OK stores is what the next transfer's
// link discovery uses, without a restart.
// The list of where the panel is looked for takes a line per port: typing
// further ports grows the dialog with it, and no line is cut, at the
// dialog's first size or after.
TEST_F(DlgOptionTest, TheLinkListShowsEveryLineAsPortsAreTyped)
{
    QTemporaryDir devices;
    CDlgOption dialog;
    dialog.Values() = COptionValues::FromSettings();
    dialog.InitDialog();
    dialog.show();
    Child<QTabWidget>(dialog, "OptionPages")->setCurrentIndex(1);
    auto* order = Child<QLabel>(dialog, "LinkOrder");
    ASSERT_NE(order, nullptr);
    auto wholeAndInside = [&](const std::string& when) {
        QApplication::processEvents();
        QApplication::processEvents();
        SCOPED_TRACE(when);
        const QSize need = order->sizeHint();
        EXPECT_GE(order->height(), need.height());
        EXPECT_GE(order->width(), need.width());
        const QRect inDialog(order->mapTo(&dialog, QPoint(0, 0)), order->size());
        EXPECT_TRUE(dialog.rect().contains(inDialog))
            << inDialog.bottom() << " > " << dialog.height() << " or " << inDialog.right() << " > " << dialog.width();
    };
    wholeAndInside("at the first size");
    const QSize opened = dialog.size();
    QStringList typed;
    for (int i = 0; i < 6; ++i) {
        const QString port = devices.path() + QString("/ttyPanel%1").arg(i);
        QFile file(port);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        typed << port;
        Child<QLineEdit>(dialog, "SerialPorts")->setText(typed.join("; "));
        wholeAndInside(port.toStdString());
    }
    const QStringList lines = order->text().split('\n');
    for (const QString& port : typed)
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.trimmed() == port; }), 1)
            << port.toStdString();
    EXPECT_GT(dialog.height(), opened.height());

    // Deleted again, the ports give back the room they took: the dialog
    // ends at the size it opened at, every line still whole.
    auto* ports = Child<QLineEdit>(dialog, "SerialPorts");
    while (!typed.isEmpty()) {
        typed.removeLast();
        ports->setText(typed.join("; "));
        wholeAndInside("deleted down to " + std::to_string(typed.size()));
    }
    EXPECT_EQ(dialog.size(), opened);

    // A size the user gives it is where it shrinks back to.
    const QSize dragged = opened + QSize(60, 40);
    dialog.resize(dragged);
    for (int i = 0; i < 6; ++i)
        typed << devices.path() + QString("/ttyPanel%1").arg(i);
    ports->setText(typed.join("; "));
    wholeAndInside("typed again");
    EXPECT_GT(dialog.height(), dragged.height());
    ports->clear();
    wholeAndInside("cleared");
    EXPECT_EQ(dialog.size(), dragged);
}

TEST_F(DlgOptionTest, LinkSettingsAreWhatTheNextDiscoveryUses)
{
    {
        CDlgOption dialog;
        dialog.Values() = COptionValues::FromSettings();
        dialog.InitDialog();
        EXPECT_EQ(Child<QLineEdit>(dialog, "UsbVendorId")->text(), "0x1FC9");
        EXPECT_EQ(Child<QLineEdit>(dialog, "UsbProductId")->text(), "0x2400");
        EXPECT_EQ(Child<QLineEdit>(dialog, "CeDevice")->text(), "/dev/ttyUSB0");
        EXPECT_TRUE(Child<QLabel>(dialog, "LinkOrder")->text().contains("0x1FC9:0x2400"));
    }

    CPanelSimulator panel;
    ASSERT_TRUE(panel.OpenPty()) << panel.Error();
    panel.Start();
    const QString pty = QString::fromStdString(panel.PtyPath());
    QTemporaryDir noDevices;
    Transfer().settings.deviceDir = noDevices.path().toStdString();
    Transfer().timing = STransferTiming{}.Scaled(1, 10);
    EditorSettings().g_DefaultComPort = "COM1";

    // Types the ids (and the serial devices) and presses OK; `shown` is the
    // vendor id as the dialog shows it.
    auto answer = [this, pty](const QString& vendor, const QString& product, const QString& shown) {
        QTimer::singleShot(0, [this, pty, vendor, product, shown] {
            auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Child<QLineEdit>(*dialog, "SerialPorts")->setText("/nonexistent/ttyX1; " + pty);
            Child<QLineEdit>(*dialog, "UsbProductId")->setText(product);
            // An id that is none is refused with a message; the dialog stays.
            Child<QLineEdit>(*dialog, "UsbVendorId")->setText("0x1FFFF");
            m_messages.Clear();
            Child<QPushButton>(*dialog, "1")->click();
            EXPECT_EQ(m_messages.Calls().size(), 1u);
            EXPECT_TRUE(dialog->isVisible());
            Child<QLineEdit>(*dialog, "UsbVendorId")->setText(vendor);
            // The user sees where the panel will be looked for.
            const QString order = Child<QLabel>(*dialog, "LinkOrder")->text();
            EXPECT_TRUE(order.contains(pty)) << order.toStdString();
            EXPECT_TRUE(order.contains("/nonexistent/ttyX1")) << order.toStdString();
            EXPECT_TRUE(order.contains(shown)) << order.toStdString();
            Child<QPushButton>(*dialog, "1")->click();
        });
    };
    answer("0x1234", "0x5678", "0x1234");
    ASSERT_TRUE(CDlgOption::EditOptions(nullptr));
    const std::string option = COptionFile::Path();
    EXPECT_EQ(CIniStore::ReadString(option, "Link", "UsbVendorId", ""), "0x1234");
    EXPECT_EQ(CIniStore::ReadString(option, "Link", "UsbProductId", ""), "0x5678");

    // The next transfer finds the panel on the serial device the options
    // added, and makes its USB link with the ids they give.
    CDlgDown::PrepareLinkSettings();
    Transfer().g_TransferIsDownload = 1;
    EXPECT_EQ(OpenPanelLink(), DownloadResults::Done);
    EXPECT_EQ(Transfer().g_DefaultComPort, pty.toStdString());
    auto* usb = dynamic_cast<CLibusbTransfer*>(Links().Usb().Library());
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->VendorId(), 0x1234);
    EXPECT_EQ(usb->ProductId(), 0x5678);
    CloseLink();

    // Changed again while the program runs: the next transfer follows.
    answer("4661", "0x0001", "0x1235");
    ASSERT_TRUE(CDlgOption::EditOptions(nullptr));
    CDlgDown::PrepareLinkSettings();
    usb = dynamic_cast<CLibusbTransfer*>(Links().Usb().Library());
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->VendorId(), 0x1235);
    EXPECT_EQ(usb->ProductId(), 0x0001);
}

// A simulated USB panel's socket is entered on the links page: OK writes it
// to the user's option file, the dialog shows it again when reopened, and the
// next transfer reaches the panel listening there. Emptied, the key is empty.
TEST_F(DlgOptionTest, TheSimulatedUsbPanelSocketIsEnteredInTheOptions)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath("panel.usb");
    CPanelSimulator panel;
    ASSERT_TRUE(panel.ListenSocket(socket.toStdString())) << panel.Error();
    panel.Start();
    QTemporaryDir noDevices;
    Transfer().settings.deviceDir = noDevices.path().toStdString();
    Transfer().timing = STransferTiming{}.Scaled(1, 10);

    auto type = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* field = Child<QLineEdit>(*dialog, "UsbSocket");
            EXPECT_TRUE(field->text().isEmpty()) << "none at first";
            field->setText(text);
            if (!text.isEmpty()) {
                const QString order = Child<QLabel>(*dialog, "LinkOrder")->text();
                EXPECT_TRUE(order.contains("simulated USB panel at " + text.trimmed())) << order.toStdString();
            }
            Child<QPushButton>(*dialog, "1")->click();
        });
    };
    type("  " + socket + " ");
    ASSERT_TRUE(CDlgOption::EditOptions(nullptr));
    const std::string option = COptionFile::Path();
    EXPECT_EQ(CIniStore::ReadString(option, "Link", "UsbSocket", ""), socket.toStdString());
    {
        CDlgOption dialog;
        dialog.Values() = COptionValues::FromSettings();
        dialog.InitDialog();
        EXPECT_EQ(Child<QLineEdit>(dialog, "UsbSocket")->text(), socket);
    }

    // The next transfer reaches the USB panel on the socket.
    CDlgDown::PrepareLinkSettings();
    Transfer().g_TransferIsDownload = 1;
    Transfer().g_UsbCapable = 1;
    Transfer().g_CePanel = 0;
    EXPECT_EQ(OpenPanelLink(), DownloadResults::Done);
    EXPECT_EQ(Transfer().g_UsbInUse, 1);
    CloseLink();
    panel.Stop();

    // Emptied (the dialog opened with it), the key is written empty.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Child<QLineEdit>(*dialog, "UsbSocket")->clear();
        Child<QPushButton>(*dialog, "1")->click();
    });
    ASSERT_TRUE(CDlgOption::EditOptions(nullptr));
    EXPECT_EQ(CIniStore::ReadString(option, "Link", "UsbSocket", "unset"), "");
}

} // namespace
