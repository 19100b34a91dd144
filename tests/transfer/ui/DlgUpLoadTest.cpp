#include "transfer/ui/DlgUpLoad.h"

#include "app/ProjectFile.h"
#include "transfer/LinkSwitch.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "compile/ZipProjectFile.h"
#include "transfer/sim/PanelSimulator.h"
#include "platform/ByteWriter.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include "model/EditorSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QTimer>

namespace {

using Bytes = std::vector<uint8_t>;

// The dialog over a simulated panel on a pseudo-terminal: the worker's texts
// and the end of the upload cross from its thread to the dialog's.
class DlgUpLoad : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        Transfer().timing = STransferTiming{}.Scaled(1, 10);
        ASSERT_TRUE(work.isValid());
        CAppFolders::SetDataDir((work.path() + "/data").toStdString());
        QDir(work.path()).mkpath("dev");
        Transfer().settings.deviceDir = (work.path() + "/dev").toStdString();
        Transfer().settings.sysClassTtyDir = (work.path() + "/sys").toStdString();
        Transfer().settings.ceDevicePath = (work.path() + "/dev/none").toStdString();
        messages.Install();

        CByteWriter w;
        w.Bytes(CProjectFile::kMagic, CProjectFile::kMagicSize);
        w.U16(CProjectFile::kFormatVersion);
        w.U32(6);
        w.Bytes("V2.C6m");
        // Bytes that do not pack, so that the archive takes many blocks.
        uint32_t x = 99;
        for (int i = 0; i < 4000; ++i) {
            x = x * 1103515245 + 12345;
            w.U8(static_cast<uint8_t>(x >> 16));
        }
        QFile f(work.path() + "/p.vxp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(w.Buffer().data()), static_cast<qint64>(w.Buffer().size()));
        f.close();
        QString zip;
        ASSERT_TRUE(ZipProjectFile(work.path() + "/p.vxp", &zip, true));
        QFile z(zip);
        ASSERT_TRUE(z.open(QIODevice::ReadOnly));
        const QByteArray archive = z.readAll();
        auto& content = panel.PanelContent();
        content.source.assign(archive.begin(), archive.end());
        CByteWriter info;
        info.U8(1);
        info.U32(1);
        info.U32(static_cast<uint32_t>(archive.size()));
        std::copy(info.Buffer().begin(), info.Buffer().end(), content.sourceInfo.begin());
    }
    void TearDown() override
    {
        panel.Stop();
        EditorSettings().g_DefaultComPort = "COM1";
        CProgramStateTest::TearDown();
    }

    void StartPanel()
    {
        ASSERT_TRUE(panel.OpenPty()) << panel.Error();
        panel.Start();
        // The port the user chose (the option file's DefaultComPort).
        EditorSettings().g_DefaultComPort = panel.PtyPath();
    }

    // Runs the dialog modally; a dialog that never ends fails the test instead of hanging.
    int Exec(CDlgUpLoad& dialog)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &dialog, [&] {
            ADD_FAILURE() << "the upload dialog did not end";
            dialog.done(-1);
        });
        guard.start(30000);
        return dialog.exec();
    }

    QTemporaryDir work;
    CPanelSimulator panel;
    CMessageRecorder messages;
};

TEST_F(DlgUpLoad, EndsByItselfWhenTheProjectArrived)
{
    StartPanel();
    const std::string dir = (work.path() + "/UpLoad").toStdString();
    CDlgUpLoad dialog(dir);
    EXPECT_EQ(Exec(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.ProjectPath(), dir + "/Vexa.vxp");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dialog.ProjectPath())));
    auto* button = dialog.findChild<QPushButton*>("1121");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("9416")->text().toStdString(), dialog.LoadText(58018));
    EXPECT_TRUE(messages.Calls().empty());
}

// A wrong password does not end the upload: the password entry opens again,
// saying the panel refused the one typed, and the right one brings the
// project.
TEST_F(DlgUpLoad, AWrongPasswordIsAskedForAgain)
{
    panel.PanelContent().password = 4321;
    panel.PanelContent().sourceInfo[1] = 3;
    StartPanel();
    CDlgUpLoad dialog((work.path() + "/UpLoad").toStdString());
    std::vector<QString> notes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &dialog, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "9083")
            return;
        auto* note = modal->findChild<QLabel*>("PasswordNote");
        notes.push_back(note ? note->text() : QString());
        auto* edit = modal->findChild<QLineEdit*>("9338");
        ASSERT_NE(edit, nullptr);
        edit->setText(notes.size() == 1 ? "99" : "4321");
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        modal->setObjectName("answered");
    });
    answer.start(20);
    EXPECT_EQ(Exec(dialog), QDialog::Accepted);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[0].isEmpty());
    EXPECT_TRUE(notes[1].contains("refused")) << notes[1].toStdString();
    EXPECT_TRUE(notes[1].contains("Cancel")) << notes[1].toStdString();
    EXPECT_EQ(panel.Contents().passwords, (std::vector<uint32_t>{99, 4321}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dialog.ProjectPath())));
}

TEST_F(DlgUpLoad, CancelAsksThenEndsTheUploadAndCloseEndsTheDialog)
{
    CPanelSimulator::Fault slow;
    slow.type = CPanelSimulator::FaultType::Delay;
    slow.command = 0x39;
    slow.delayMs = 150;
    slow.count = -1;
    panel.AddFault(slow);
    StartPanel();
    messages.Reply(IDYES);
    CDlgUpLoad dialog((work.path() + "/UpLoad").toStdString());
    auto* button = dialog.findChild<QPushButton*>("1121");
    ASSERT_NE(button, nullptr);
    // Escape and Enter leave the upload alone.
    QTimer::singleShot(0, &dialog, [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
    });
    // Cancel once the blocks are being read; Close once the worker has ended.
    QTimer poll;
    bool cancelled = false;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!cancelled && panel.CountRequests(0x39) > 0) {
            cancelled = true;
            button->click();
        } else if (cancelled && dialog.findChild<QLabel*>("9416")->text().toStdString() == dialog.LoadText(58016)) {
            button->click();
        }
    });
    poll.start(20);
    EXPECT_EQ(Exec(dialog), QDialog::Accepted);
    EXPECT_TRUE(dialog.ProjectPath().empty());
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(panel.Requests().back()[1], 0x37);
    EXPECT_FALSE(QFile::exists(work.path() + "/UpLoad/Vexa.vxp"));
}

// A line that floods once (64 KiB of noise before one reply) holds that
// reply back past the requests that follow: the burst can outlast the tries
// of one request, and the late reply then comes for a block not asked for.
// Neither is taken for data: the upload asks again, and brings the project
// whole or ends naming the link, never a damaged archive. Each run has a
// panel of its own, so that no run meets the rest of another's burst.
TEST_F(DlgUpLoad, ALineThatFloodsOnceNeverPutsAStaleBlockIntoTheProject)
{
    QFile original(work.path() + "/p.vxp");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray sent = original.readAll();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CPanelSimulator flooding;
        flooding.PanelContent() = panel.PanelContent();
        CPanelSimulator::Fault flood;
        flood.type = CPanelSimulator::FaultType::Flood;
        flood.command = 0x39;
        flood.floodBytes = 65536;
        flood.count = 1;
        flooding.AddFault(flood);
        ASSERT_TRUE(flooding.OpenPty()) << flooding.Error();
        flooding.Start();
        EditorSettings().g_DefaultComPort = flooding.PtyPath();
        const std::string dir = (work.path() + "/UpLoad" + QString::number(run)).toStdString();
        CDlgUpLoad dialog(dir);
        auto* button = dialog.findChild<QPushButton*>("1121");
        ASSERT_NE(button, nullptr);
        QString ended;
        bool closed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (button->text().toStdString() == dialog.LoadText(TransferStrings::CloseCaption) && !closed) {
                closed = true;
                ended = dialog.findChild<QLabel*>("9416")->text();
                button->click();
            }
        });
        poll.start(20);
        Exec(dialog);
        EXPECT_GE(flooding.CountRequests(0x39), 1u) << "the panel was asked for the source";
        if (dialog.ProjectPath().empty()) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(ended.contains("link")) << ended.toStdString();
            EXPECT_FALSE(ended.contains("unpacked") || ended.contains("damaged")) << ended.toStdString();
            EXPECT_FALSE(QFile::exists(QString::fromStdString(dir) + "/Vexa.vxp"));
        } else {
            QFile got(QString::fromStdString(dialog.ProjectPath()));
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            EXPECT_EQ(got.readAll(), sent);
        }
        flooding.Stop();
    }
    EXPECT_TRUE(messages.Calls().empty());
}

// Close pressed as soon as it shows after a successful upload (before the
// worker's own end of the dialog arrives) ends the dialog with the project
// that came in: the main frame opens it. It used to end with no project.
TEST_F(DlgUpLoad, CloseAsSoonAsItShowsKeepsTheUploadedProject)
{
    StartPanel();
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        const std::string dir = (work.path() + "/UpLoadClose" + QString::number(run)).toStdString();
        CDlgUpLoad dialog(dir);
        auto* button = dialog.findChild<QPushButton*>("1121");
        ASSERT_NE(button, nullptr);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (button->text().toStdString() == dialog.LoadText(TransferStrings::CloseCaption))
                button->click();
        });
        poll.start(0);
        EXPECT_EQ(Exec(dialog), QDialog::Accepted);
        EXPECT_EQ(dialog.ProjectPath(), dir + "/Vexa.vxp");
    }
    EXPECT_TRUE(messages.Calls().empty());
}

// The worker shows the result (the button becomes Close) a moment before it
// clears the link-alive flag. A click on Close in that moment ends the dialog
// without the cancel question.
TEST_F(DlgUpLoad, CloseRightAfterTheResultIsShownClosesWithoutAQuestion)
{
    CDlgUpLoad dialog((work.path() + "/UpLoad").toStdString());
    Transfer().g_LinkAlive = 1;
    dialog.SetCloseButton(dialog.LoadText(TransferStrings::CloseCaption));
    auto* button = dialog.findChild<QPushButton*>("1121");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    Transfer().g_LinkAlive = 0;
}

} // namespace

// A long message (a link that did not open) is shown whole on several lines
// within the dialog, as the download dialog shows it.
TEST_F(DlgUpLoad, LongMessagesWrapInsideTheDialog)
{
    CDlgUpLoad dialog((work.path() + "/UpLoad").toStdString());
    dialog.SetStatusText("The panel does not answer. Check the cable, the port and the panel's power, then try again.");
    // At the dialog's width the text takes several lines instead of running
    // past the dialog's edge.
    auto* label = dialog.findChild<QLabel*>("9416");
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GT(label->heightForWidth(label->minimumWidth()), metrics.height() * 3 / 2);
}

// A Windows CE panel refuses the upload with a long reason; the dialog grows
// with it, so that the whole reason shows inside the dialog.
TEST_F(DlgUpLoad, TheRefusalOfAWindowsCePanelShowsWhole)
{
    CPanelSimulator cePanel(CPanelSimulator::Kind::WindowsCe);
    ASSERT_TRUE(cePanel.OpenPty()) << cePanel.Error();
    cePanel.Start();
    Transfer().settings.ceDevicePath = cePanel.PtyPath();
    CDlgUpLoad dialog((work.path() + "/UpLoad").toStdString());
    auto* button = dialog.findChild<QPushButton*>("1121");
    auto* label = dialog.findChild<QLabel*>("9416");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(label, nullptr);
    QString shown;
    int need = 0;
    bool inside = false;
    QString why;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (button->text().toStdString() != dialog.LoadText(TransferStrings::CloseCaption))
            return;
        poll.stop();
        // Let the layout settle as it does before the user reads it.
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
        shown = label->text();
        need = label->heightForWidth(label->width());
        inside = label->height() >= need
            && dialog.rect().contains(QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size()));
        why = QString("label %1x%2, dialog %3x%4")
                  .arg(label->width())
                  .arg(label->height())
                  .arg(dialog.width())
                  .arg(dialog.height());
        button->click();
    });
    poll.start(10);
    EXPECT_EQ(Exec(dialog), QDialog::Accepted);
    cePanel.Stop();
    EXPECT_TRUE(shown.contains("is a Windows CE panel: a Windows CE panel keeps no project source"))
        << shown.toStdString();
    EXPECT_GT(need, label->fontMetrics().height() * 2) << "the reason takes several lines";
    EXPECT_TRUE(inside) << "needs height " << need << ", " << why.toStdString();
    EXPECT_TRUE(dialog.ProjectPath().empty());
}
