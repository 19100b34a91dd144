#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QTimer>

#include "compile/DownloadProject.h"
#include "support/ProgramState.h"
#include "transfer/LinkSwitch.h"
#include "transfer/PanelCommands.h"
#include "transfer/SocketPairUsbTransfer.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/ui/DlgDown.h"
#include "model/EditorSettings.h"
#include "model/UnitServices.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"

namespace {

class CFixedProject final : public IDownloadProject
{
public:
    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest&) override
    {
        SDownloadImageResult image;
        image.ok = true;
        image.image.assign(700, 0x21);
        return image;
    }
    std::vector<uint8_t> BuildSystemBlock() override { return std::vector<uint8_t>(512, 1); }
    bool HasMacroCode() override { return false; }
    bool BuildMacroImage(const PanelMacroLayout&, std::vector<uint8_t>&, std::string&) override { return true; }
};

// A project that does not compile.
class CBrokenProject final : public IDownloadProject
{
public:
    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest&) override
    {
        SDownloadImageResult image;
        image.ok = false;
        image.error = "Screen 3 is damaged.";
        return image;
    }
    std::vector<uint8_t> BuildSystemBlock() override { return std::vector<uint8_t>(512, 1); }
    bool HasMacroCode() override { return false; }
    bool BuildMacroImage(const PanelMacroLayout&, std::vector<uint8_t>&, std::string&) override { return true; }
};

// A project whose compile goes on until the download is cancelled, as one
// whose C code takes the compiler minutes does.
class CSlowProject final : public IDownloadProject
{
public:
    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest& request) override
    {
        compiling = true;
        SDownloadImageResult image;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(request.cancelled && request.cancelled()) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        image.cancelled = request.cancelled && request.cancelled();
        image.ok = !image.cancelled;
        image.image.assign(700, 0x21);
        return image;
    }
    std::vector<uint8_t> BuildSystemBlock() override { return std::vector<uint8_t>(512, 1); }
    bool HasMacroCode() override { return false; }
    bool BuildMacroImage(const PanelMacroLayout&, std::vector<uint8_t>&, std::string&) override { return true; }
    std::atomic<bool> compiling{false};
};

class DlgDown : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(noDevices.isValid());
        CAppFolders::SetDataDir(data.path().toStdString());
        Transfer().timing = STransferTiming{}.Scaled(1, 10);
        UnitServices().loadString = [](int id) { return "<" + std::to_string(id) + ">"; };
        WriteInstall("panel/descript.ini", "[Ver]\nDriverCommonVer=7\nHMISystemVer=9\n");
        WriteInstall("Panel/S/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x42\n[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n");
        recorder.Install();
    }
    void TearDown() override
    {
        EditorSettings().g_DefaultComPort = "COM1";
        CProgramStateTest::TearDown();
    }

    void WriteInstall(const QString& name, const QByteArray& text)
    {
        const QString path = install.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // A dialog that talks to the simulated panel.
    void Aim(CDlgDown& dialog)
    {
        SDownloadJob& job = dialog.Job();
        job.setup.programDir = install.path().toStdString();
        job.setup.panelName = "\\Panel\\S\\TP10";
        job.setup.mainDevice.clear();
        job.setup.slaveDevice.clear();
        job.setup.pfwRanges.clear();
        job.setup.pswVisible = 10;
        Transfer().settings.deviceDir = noDevices.path().toStdString();
        Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
    }

    void StartPanel()
    {
        ASSERT_TRUE(panel.OpenPty()) << panel.Error();
        PanelInfo info{};
        info[0] = 0x42;
        info[1] = 3;
        info[9] = 0x05;
        info[13] = 9;
        info[15] = 6;
        info[16] = 22;
        info[42] = 7;
        info[43] = 4;
        std::copy(info.begin(), info.end(), panel.PanelContent().panelInfo.begin());
        panel.PanelContent().memoryLayout = {0x01040000, 1, 0x10000, 0, 0x1000};
        panel.Start();
        EditorSettings().g_DefaultComPort = panel.PtyPath();
    }

    // Runs the event loop until the worker ended and its last calls arrived.
    static bool WaitForWorker(CDlgDown& dialog)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!dialog.WorkerFinished()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return true;
    }

    // Runs the event loop (the worker waits for its status texts to be
    // shown) until the panel has received `count` requests.
    static bool PumpUntilRequests(const CPanelSimulator& sim, size_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sim.Requests().size() < count) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    template <typename T>
    static T* Child(CDlgDown& dialog, int id)
    {
        return dialog.findChild<T*>(QString::number(id));
    }

    QTemporaryDir data;
    QTemporaryDir install;
    QTemporaryDir noDevices;
    CFixedProject project;
    CPanelSimulator panel;
    CMessageRecorder recorder;
};

TEST_F(DlgDown, CaptionAndLabelByTheFirstFlagSet)
{
    struct Case
    {
        const char* name;
        bool makeCache;
        SDownloadDialogOptions options;
        QString caption, label;
        bool reuses;
        // Download again without a kept compile says that it compiles, and
        // that the project source of an earlier download does not go along.
        QString note = {};
    };
    const Case cases[] = {
        {"plain", false, {}, "Download", "<58125>", false},
        {"again without a cache is a plain download", false, {.reuseCache = true}, "Download", "<58125>", false,
         "No compile of an earlier download is kept. The open project is compiled again for this panel, without "
         "its project source (Download with Project Source sends it)."},
        {"again with a cache", true, {.reuseCache = true}, "<58098>", "<58099>", true},
        {"with the source", false, {.includeSource = true}, "<58124>", "<58126>", false},
        {"download file wins over again", true, {.reuseCache = true, .writeDownloadFile = true}, "<58135>", "<58136>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(data.filePath("~~tProject~~.dat"));
        if (c.makeCache) {
            QFile f(data.filePath("~~tProject~~.dat"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(12, 0));
        }
        CDlgDown dialog(c.options, nullptr, &project);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text(), c.label);
        EXPECT_EQ(dialog.ReusesCache(), c.reuses);
        EXPECT_EQ(dialog.Job().reuseCache, c.reuses);
        auto* note = dialog.findChild<QLabel*>(CDlgDown::kNoteName);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->isVisibleTo(&dialog), !c.note.isEmpty());
        EXPECT_EQ(note->isVisibleTo(&dialog) ? note->text() : QString(), c.note);
    }
}

TEST_F(DlgDown, WithoutReuseTheCachesAreEmptied)
{
    for (const char* name : {"~~tProject~~.dat", "~~tMacro~~.dat"}) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // What writes of the caches left when a download was killed.
    for (const char* name : {".~~tProject~~.dat.~0a1b2c3d", ".~~tMacro~~.dat.~zzzzzzzz"}) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    CDlgDown dialog({}, nullptr, &project);
    EXPECT_EQ(QFileInfo(data.filePath("~~tProject~~.dat")).size(), 0);
    EXPECT_EQ(QFileInfo(data.filePath("~~tMacro~~.dat")).size(), 0);
    EXPECT_TRUE(QDir(data.path()).entryList({".~~t*"}, QDir::Files | QDir::Hidden).isEmpty())
        << "the caches' unfinished files are left";
}

// A copy of the program that downloads while another copy runs keeps its
// caches in its own folder: the other copy's are left as they were.
TEST_F(DlgDown, ACopyBesideAnotherKeepsItsOwnCaches)
{
    QLockFile otherCopy(data.filePath("ToolWork.lock"));
    ASSERT_TRUE(otherCopy.tryLock(0));
    for (const char* name : {"~~tProject~~.dat", "~~tMacro~~.dat"}) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the other copy's");
    }
    CDlgDown dialog({}, nullptr, &project);
    for (const char* name : {"~~tProject~~.dat", "~~tMacro~~.dat"}) {
        QFile kept(data.filePath(name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(kept.readAll(), QByteArray("the other copy's")) << name;
        EXPECT_TRUE(QFileInfo::exists(data.filePath(QString("Copy2/") + name))) << name;
    }
}

TEST_F(DlgDown, RunsTheDownloadAndThenCloses)
{
    StartPanel();
    CDlgDown dialog({}, nullptr, &project);
    Aim(dialog);
    dialog.show();
    ASSERT_TRUE(WaitForWorker(dialog));

    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kStatusId)->text(), "<57715>");
    QPushButton* button = Child<QPushButton>(dialog, CDlgDown::kCancelId);
    EXPECT_EQ(button->text(), "<57718>");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(Child<QProgressBar>(dialog, CDlgDown::kProgressId)->isVisible());
    EXPECT_EQ(panel.Contents().pictureImageLength, 700u);
    button->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(DlgDown, CancelQuestionNoGoesOnYesCancels)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CPanelSimulator slow;
        ASSERT_TRUE(slow.OpenPty());
        slow.PanelContent().panelInfo[0] = 0x42;
        slow.PanelContent().panelInfo[9] = 0x05;
        slow.PanelContent().panelInfo[1] = 3;
        slow.PanelContent().panelInfo[13] = 9;
        slow.PanelContent().panelInfo[15] = 6;
        slow.PanelContent().panelInfo[16] = 22;
        slow.PanelContent().panelInfo[42] = 7;
        slow.PanelContent().panelInfo[43] = 4;
        slow.PanelContent().memoryLayout = {0x01040000, 1, 0x10000, 0, 0x1000};
        CPanelSimulator::Fault delay;
        delay.type = CPanelSimulator::FaultType::Delay;
        // Every reply is slow, so that the transfer is still running when
        // the question is answered, also on a loaded machine (the packed
        // picture is one block).
        delay.command = -1;
        delay.count = -1;
        delay.delayMs = 40;
        slow.AddFault(delay);
        slow.Start();
        EditorSettings().g_DefaultComPort = slow.PtyPath();
        Transfer().g_LinkAlive = 1;

        CDlgDown dialog({}, nullptr, &project);
        Aim(dialog);
        dialog.show();
        dialog.StartWorker();
        ASSERT_TRUE(PumpUntilRequests(slow, 7));
        recorder.Clear();
        recorder.Reply(answer);
        Child<QPushButton>(dialog, CDlgDown::kCancelId)->click();
        ASSERT_EQ(recorder.Calls().size(), 1u);
        EXPECT_EQ(recorder.Calls()[0].text, "<57736>");
        // Captioned like the dialog it comes from, not like an upload's.
        EXPECT_EQ(recorder.Calls()[0].caption, "Download");
        EXPECT_EQ(recorder.Calls()[0].type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        ASSERT_TRUE(WaitForWorker(dialog));
        // A cancel is said once, in the headline; the status says where it stopped.
        const QString status = Child<QLabel>(dialog, CDlgDown::kStatusId)->text();
        if (answer == IDNO)
            EXPECT_EQ(status, "<57715>");
        else
            EXPECT_TRUE(status.startsWith("Stopped at: ") && !status.contains("<57726>")) << status.toStdString();
        EXPECT_EQ(Child<QPushButton>(dialog, CDlgDown::kCancelId)->text(), "<57718>");
        // The headline says how it ended: the port of a download, what a
        // cancel may have left on the panel and what to do.
        const QString headline = Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text();
        if (answer == IDNO) {
            EXPECT_EQ(headline, "The project was sent to the panel on " + QString::fromStdString(slow.PtyPath()) + ".");
        } else {
            EXPECT_TRUE(headline.startsWith("The download to the panel on " + QString::fromStdString(slow.PtyPath())
                                            + " was cancelled."))
                << headline.toStdString();
            EXPECT_TRUE(headline.contains("part of its firmware")) << headline.toStdString();
            EXPECT_TRUE(headline.contains("download the project again")) << headline.toStdString();
            EXPECT_EQ(Child<QProgressBar>(dialog, CDlgDown::kProgressId)->format(), "Cancelled");
        }
    }
}

// Cancel while the project compiles (a C code that takes the compiler
// minutes): the compile is told to stop, and the download ends as cancelled
// without sending the picture data.
TEST_F(DlgDown, CancelWhileTheProjectCompilesEndsTheDownload)
{
    StartPanel();
    CSlowProject slow;
    CDlgDown dialog({}, nullptr, &slow);
    Aim(dialog);
    dialog.show();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!slow.compiling && std::chrono::steady_clock::now() < limit)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(slow.compiling);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kStatusId)->text(), "<57713>");
    QPushButton* button = Child<QPushButton>(dialog, CDlgDown::kCancelId);
    EXPECT_TRUE(button->isEnabled());
    recorder.Reply(IDYES);
    button->click();
    ASSERT_TRUE(WaitForWorker(dialog));
    // The cancel stops the compile where it was; the headline says it was
    // cancelled, the status where it stopped.
    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kStatusId)->text(), "Stopped at: <57713>");
    EXPECT_EQ(panel.CountRequests(0x31), 0u) << "no picture data was begun";
}

TEST_F(DlgDown, CancelBeforeTheWorkerStarted)
{
    StartPanel();
    CDlgDown dialog({}, nullptr, &project);
    Aim(dialog);
    dialog.show();
    recorder.Reply(IDYES);
    Child<QPushButton>(dialog, CDlgDown::kCancelId)->click();
    ASSERT_TRUE(WaitForWorker(dialog));
    // Nothing was sent, and the headline says so; the cancel is not said twice.
    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text(),
              "The download was cancelled before a panel was found; nothing was sent.");
    EXPECT_NE(Child<QLabel>(dialog, CDlgDown::kStatusId)->text(), "<57726>");
    EXPECT_TRUE(panel.Requests().empty());
}

TEST_F(DlgDown, CompilingKeepsCancelAndKeysAreSwallowed)
{
    CDlgDown dialog({}, nullptr, &project);
    QPushButton* button = Child<QPushButton>(dialog, CDlgDown::kCancelId);
    dialog.SetStatusText("<57713>");
    EXPECT_TRUE(button->isEnabled());
    dialog.SetStatusText("<57714>");
    EXPECT_TRUE(button->isEnabled());

    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(recorder.Calls().empty());
}

// The worker shows the result (the button becomes Close) a moment before it
// clears the link-alive flag. A click on Close in that moment closes the
// dialog; it used to open the cancel question, which then stood in the way
// of the program's exit.
TEST_F(DlgDown, CloseRightAfterTheResultIsShownClosesWithoutAQuestion)
{
    CDlgDown dialog({}, nullptr, &project);
    dialog.show();
    Transfer().g_LinkAlive = 1;
    dialog.SetCloseButton("<57718>");
    ASSERT_EQ(Transfer().g_LinkAlive, 1);
    Child<QPushButton>(dialog, CDlgDown::kCancelId)->click();
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The dialog goes away within a bound while the worker waits for a reply
// that does not come, on a serial port and on the USB link: the pending read
// is cancelled, not waited out.
TEST_F(DlgDown, ClosingWhileAReplyIsAwaitedEndsTheWorkerAtOnce)
{
    WriteInstall("Panel/RF85/T1/hmi.ini", "[Panel]\nPanelModelCode=0x42\n");
    for (bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "USB" : "serial");
        CPanelSimulator silent;
        CPanelSimulator::Fault drop;
        drop.type = CPanelSimulator::FaultType::DropReply;
        drop.count = -1;
        silent.AddFault(drop);
        // Far longer than the bound below.
        Transfer().timing.readTimeoutMs = 120000;
        Transfer().timing.usbTransferTimeoutMs = 120000;
        if (usb) {
            const int hostEnd = silent.OpenSocketPair();
            ASSERT_GE(hostEnd, 0);
            Links().SetUsbLibrary(std::make_unique<CSocketPairUsbTransfer>(hostEnd));
        } else {
            ASSERT_TRUE(silent.OpenPty()) << silent.Error();
            EditorSettings().g_DefaultComPort = silent.PtyPath();
        }
        silent.Start();
        auto dialog = std::make_unique<CDlgDown>(SDownloadDialogOptions{}, nullptr, &project);
        Aim(*dialog);
        if (usb)
            dialog->Job().setup.panelName = "\\Panel\\RF85\\T1";
        dialog->show();
        dialog->StartWorker();
        ASSERT_TRUE(PumpUntilRequests(silent, 1));
        const auto start = std::chrono::steady_clock::now();
        dialog->close();
        dialog.reset();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(10));
        EXPECT_EQ(Transfer().g_DownloadDialog, nullptr);
        Links().Reset();
    }
}

TEST_F(DlgDown, ClosingDuringTheTransferEndsTheWorker)
{
    StartPanel();
    CPanelSimulator::Fault delay;
    delay.type = CPanelSimulator::FaultType::Delay;
    delay.command = 0x33;
    delay.count = -1;
    delay.delayMs = 40;
    panel.AddFault(delay);
    {
        CDlgDown dialog({}, nullptr, &project);
        Aim(dialog);
        dialog.show();
        dialog.StartWorker();
        ASSERT_TRUE(PumpUntilRequests(panel, 7));
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    } // joined here, without a hang
    EXPECT_EQ(Transfer().g_DownloadDialog, nullptr);
}

} // namespace

namespace {

// Answers the next modal file dialog with `path` (empty: Cancel).
void AnswerFileDialog(const QString& path, QString* folderShown)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, folderShown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (folderShown)
            *folderShown = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // A chooser whose name field has the focus keeps the name typed there
        // and ignores the one selected.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start(10);
}

TEST_F(DlgDown, DownloadFileIsReportedWithItsPathOnlyOnceItIsComplete)
{
    QTemporaryDir out;
    const QString path = out.filePath("Panel load.dat");
    SDownloadDialogOptions options{.writeDownloadFile = true, .downloadFilePath = path.toStdString()};
    CDlgDown dialog(options, nullptr, &project);
    Aim(dialog);
    dialog.show();
    // The file's path is there from the start.
    QLabel* shownPath = dialog.findChild<QLabel*>(CDlgDown::kFilePathName);
    ASSERT_NE(shownPath, nullptr);
    EXPECT_TRUE(shownPath->isVisible());
    EXPECT_TRUE(shownPath->text().contains(path)) << shownPath->text().toStdString();
    dialog.StartWorker();
    ASSERT_TRUE(WaitForWorker(dialog));

    // While the dialog still shows the result, the file on disk is whole:
    // after the model code, the frames up to the end command.
    // The path stands once, above the status.
    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kStatusId)->text(), "<58096>");
    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text(), "<58136>");
    EXPECT_TRUE(shownPath->text().contains(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 100);
    qsizetype at = 1;
    uint8_t lastCommand = 0;
    while (at + 4 <= bytes.size()) {
        const uint32_t n = uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
                           uint32_t(uint8_t(bytes[at + 3])) << 24;
        ASSERT_LE(at + 4 + qsizetype(n), bytes.size()) << "a frame cut off at " << at;
        lastCommand = uint8_t(bytes[at + 4 + 1]);
        at += 4 + qsizetype(n);
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(lastCommand, 0x02) << "the end command is the last frame";
    EXPECT_TRUE(recorder.Calls().empty());
}

// A download file that fails, whether it could not be made or the project
// did not compile into it, is said to be not written: no text of the dialog
// claims it, its path is still shown, and no part of it is left.
TEST_F(DlgDown, DownloadFileThatCannotBeWrittenIsNotReportedAsWritten)
{
    QTemporaryDir out;
    CBrokenProject broken;
    const struct
    {
        const char* name;
        QString path;
        IDownloadProject* project;
        const char* statusHas;
    } cases[] = {
        {"folder missing", out.filePath("no such folder/Export.dat"), &project, "Export.dat"},
        {"project does not compile", out.filePath("Broken.dat"), &broken, "Screen 3 is damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDownloadDialogOptions options{.writeDownloadFile = true, .downloadFilePath = c.path.toStdString()};
        CDlgDown dialog(options, nullptr, c.project);
        Aim(dialog);
        dialog.show();
        dialog.StartWorker();
        ASSERT_TRUE(WaitForWorker(dialog));
        const QString status = Child<QLabel>(dialog, CDlgDown::kStatusId)->text();
        EXPECT_FALSE(status.contains("<58096>")) << status.toStdString();
        EXPECT_TRUE(status.contains(c.statusHas)) << status.toStdString();
        const QString mode = Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text();
        EXPECT_NE(mode, "<58136>");
        EXPECT_TRUE(mode.contains("not written")) << mode.toStdString();
        auto* shownPath = dialog.findChild<QLabel*>(CDlgDown::kFilePathName);
        ASSERT_NE(shownPath, nullptr);
        EXPECT_TRUE(shownPath->text().contains(c.path)) << shownPath->text().toStdString();
        EXPECT_FALSE(QFile::exists(c.path));
        EXPECT_EQ(Child<QPushButton>(dialog, CDlgDown::kCancelId)->text(), "<57718>");
    }
}

// Whether the status shows whole inside the dialog: the label is as high as
// its wrapped text at its width, and lies within the dialog.
static bool StatusShowsWhole(CDlgDown& dialog, std::string& why)
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
    QLabel* status = dialog.findChild<QLabel*>(QString::number(CDlgDown::kStatusId));
    const int need = status->heightForWidth(status->width());
    const QRect inDialog(status->mapTo(&dialog, QPoint(0, 0)), status->size());
    why = "label " + std::to_string(status->width()) + "x" + std::to_string(status->height()) + " needs height "
        + std::to_string(need) + ", dialog " + std::to_string(dialog.width()) + "x" + std::to_string(dialog.height());
    return status->height() >= need && dialog.rect().contains(inDialog);
}

// A download that fails shows its reason on all its lines, at the dialog's
// first size and after it was made narrower; the headline no longer says
// that the project is sent, and the bar stops in its failed state.
TEST_F(DlgDown, AFailureShowsItsWholeReasonAndTheFailedState)
{
    QTemporaryDir out;
    // A reason long enough to take several lines.
    const QString path = out.filePath("a folder that was never made for the panel's download files/and below it "
                                      "another/Export for the line two panel.dat");
    SDownloadDialogOptions options{.writeDownloadFile = true, .downloadFilePath = path.toStdString()};
    CDlgDown dialog(options, nullptr, &project);
    Aim(dialog);
    dialog.show();
    dialog.StartWorker();
    ASSERT_TRUE(WaitForWorker(dialog));
    QLabel* status = Child<QLabel>(dialog, CDlgDown::kStatusId);
    EXPECT_TRUE(status->text().contains("Export for the line two panel.dat")) << status->text().toStdString();
    EXPECT_TRUE(status->text().at(0).isUpper()) << status->text().toStdString();
    std::string why;
    EXPECT_TRUE(StatusShowsWhole(dialog, why)) << why;
    EXPECT_GT(status->height(), status->fontMetrics().height() * 2) << "the reason takes several lines";
    dialog.resize(dialog.minimumWidth(), dialog.height());
    EXPECT_TRUE(StatusShowsWhole(dialog, why)) << why;
    const QString headline = Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text();
    EXPECT_NE(headline, "<58136>");
    EXPECT_TRUE(headline.contains("not written")) << headline.toStdString();
}

// The panel refuses the picture data part way: the bar stops where it was,
// red and saying "Failed", and the headline says the download failed.
TEST_F(DlgDown, APanelRefusalLeavesTheBarFailed)
{
    CPanelSimulator::Fault refuse;
    refuse.type = CPanelSimulator::FaultType::Refuse;
    refuse.command = 0x33;
    refuse.error = 0x04;
    refuse.count = -1;
    panel.AddFault(refuse);
    StartPanel();
    CDlgDown dialog({}, nullptr, &project);
    Aim(dialog);
    dialog.show();
    dialog.StartWorker();
    ASSERT_TRUE(WaitForWorker(dialog));
    auto* bar = Child<QProgressBar>(dialog, CDlgDown::kProgressId);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->maximum() == 0 || bar->value() < bar->maximum()) << bar->value() << "/" << bar->maximum();
    EXPECT_TRUE(bar->isTextVisible());
    EXPECT_EQ(bar->format(), "Failed");
    EXPECT_TRUE(bar->property("failed").toBool());
    EXPECT_GT(bar->palette().color(QPalette::Highlight).red(), 150);
    EXPECT_LT(bar->palette().color(QPalette::Highlight).blue(), 80);
    EXPECT_EQ(Child<QLabel>(dialog, CDlgDown::kModeLabelId)->text(), "The download failed: the reason is below.");
    std::string why;
    EXPECT_TRUE(StatusShowsWhole(dialog, why)) << why;
}

// A Windows CE panel takes its project over its own link, not from the
// frames a download file holds: the dialog says so instead of reporting a
// panel that did not answer, and leaves no file.
TEST_F(DlgDown, DownloadFileForAWindowsCePanelSaysWhyAndWritesNothing)
{
    QTemporaryDir out;
    const QString path = out.filePath("Export.dat");
    SDownloadDialogOptions options{.writeDownloadFile = true, .downloadFilePath = path.toStdString()};
    CDlgDown dialog(options, nullptr, &project);
    Aim(dialog);
    dialog.Job().setup.panelName = "\\Panel\\KV85\\KV85-C7";
    dialog.show();
    dialog.StartWorker();
    ASSERT_TRUE(WaitForWorker(dialog));
    const QString status = Child<QLabel>(dialog, CDlgDown::kStatusId)->text();
    EXPECT_TRUE(status.contains("Windows CE")) << status.toStdString();
    EXPECT_FALSE(status.contains("<57727>")) << "not a panel that did not answer";
    EXPECT_FALSE(status.contains("<58096>"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Child<QPushButton>(dialog, CDlgDown::kCancelId)->text(), "<57718>");
}

// A download to the panel shows no file path.
TEST_F(DlgDown, NoFilePathWithoutADownloadFile)
{
    CDlgDown dialog({}, nullptr, &project);
    dialog.show();
    auto* shownPath = dialog.findChild<QLabel*>(CDlgDown::kFilePathName);
    ASSERT_NE(shownPath, nullptr);
    EXPECT_FALSE(shownPath->isVisible());
}

TEST_F(DlgDown, DownloadFileDialogRemembersTheFolderUsedLast)
{
    QTemporaryDir first, second;
    QString shown;
    AnswerFileDialog(first.filePath("One.dat"), &shown);
    EXPECT_EQ(CDlgDown::AskDownloadFilePath(nullptr), first.filePath("One.dat").toStdString());

    AnswerFileDialog(second.filePath("Two.dat"), &shown);
    EXPECT_EQ(CDlgDown::AskDownloadFilePath(nullptr), second.filePath("Two.dat").toStdString());
    EXPECT_EQ(shown, QDir(first.path()).absolutePath());

    AnswerFileDialog(QString(), &shown);
    EXPECT_EQ(CDlgDown::AskDownloadFilePath(nullptr), "");
    EXPECT_EQ(shown, QDir(second.path()).absolutePath());
}

} // namespace
