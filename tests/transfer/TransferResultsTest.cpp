/*
 * Checks how the end of a panel transfer becomes a text, a status in the dialog and a closed link.
 * DownloadResultText builds the text from the result code and the shared state in Transfer(), and
 * ReportDownloadResult adds the effects: it finishes an attached download file, sends the end
 * command for some codes, shows the status and clears g_LinkAlive. Because of that last effect, a
 * test that reports repeatedly sets the flag back to 1 in between. Expected texts such as <57715>
 * hold the id of the string asked for, so they do not depend on the program's language.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

#include "platform/FileWriter.h"
#include "transfer/CeProtocol.h"
#include "transfer/DownloadFile.h"
#include "transfer/PanelFrame.h"
#include "transfer/TransferResults.h"
#include "transfer/LinkTestSupport.h"
#include "model/UnitServices.h"

using namespace DownloadResults;

namespace {

struct TextCase
{
    DownloadResult code;
    std::string text;
};

class TransferResults : public LinkTest
{
};

TEST_F(TransferResults, TextOfEveryCode)
{
    // Code 193 needs both values: its text names the file and turns error 5 into "Access is
    // denied."
    Transfer().g_RemoteFileName = "KV.exe";
    Transfer().g_LastCeError = 5;
    // Codes 7 to 10, 13, 128, 135 and 255 have no text and must give an empty one. Having 128 and
    // 135 here guards both edges of the block 129 to 134 against a shifted mapping.
    const TextCase cases[] = {
        {0, "<57715>"},
        {1, "<57726>"},
        {2, "<57727>"},
        {3, "Communication data error: the panel answered for another block (maybe a USB time-out). Download again."},
        {4, "<57728>"},
        {5, "<57729>"},
        {6, "<57730>"},
        {7, ""},
        {8, ""},
        {9, ""},
        {10, ""},
        {11, "<57851>"},
        {12, "<386>"},
        {13, ""},
        {128, ""},
        {129, "Flash-ROM address error: the panel refused where the data was to be written."},
        {130, "Flash-ROM length error: the panel refused the length of the data."},
        {131, "The panel cannot erase its Flash-ROM."},
        {132, "The panel cannot write the data into its Flash-ROM."},
        {133, "The panel is locked by its password."},
        {134, "The panel holds no project source data."},
        {135, ""},
        {193, "The Windows CE panel refused the file KV.exe: Access is denied."},
        {255, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(DownloadResultText(c.code), c.text);
    }
}

TEST_F(TransferResults, DownloadFileModeHasItsOwnCompletionText)
{
    QTemporaryDir dir;
    CDownloadFile file;
    ASSERT_TRUE(file.Create(QDir(dir.path()).filePath("Export.dat").toStdString(), 1));
    // The text for Done depends on this pointer and on g_TransferIsDownload together. With the
    // file still attached, clearing the flag alone must bring back <57715>.
    dialog.downloadFile = &file;
    EXPECT_EQ(DownloadResultText(Done), "<58096>");
    Transfer().g_TransferIsDownload = 0;
    EXPECT_EQ(DownloadResultText(Done), "<57715>") << "an upload writes no download file";
}

// A download into a file on a full disk (or one that fails or is cancelled):
// an older file of that name keeps its bytes, and the user reads why.
TEST_F(TransferResults, ADownloadFileThatCannotBeWrittenLeavesTheOldOne)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Export.dat");
    // Reads the file afresh on each call. The "<missing>" result keeps a deleted target
    // distinguishable from one that was emptied.
    auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older download file");
    }
    const uint8_t frame[] = {1, 2, 3};
    // Only Done has its result changed by the write error: the file cannot be finished, so NoReply
    // comes back. The other two already stand for a failed transfer and are returned unchanged,
    // without a check of the status text.
    for (const DownloadResult code : {Done, NoReply, Cancelled}) {
        SCOPED_TRACE(static_cast<int>(code));
        CDownloadFile file;
        dialog.downloadFile = &file;
        ASSERT_TRUE(file.Create(path.toStdString(), 1));
        ASSERT_TRUE(file.Append(frame));
        // The hook returns an errno value to make a step fail and 0 to let it pass. Failing only
        // Sync lets Create and Append succeed, so the error first appears when the result is
        // reported.
        CFileWriter::InstallFault([](CFileWriter::EStep step, const std::string&) {
            return step == CFileWriter::EStep::Sync ? ENOSPC : 0;
        });
        EXPECT_EQ(ReportDownloadResult(code), code == Done ? NoReply : code);
        // The hook is static and would stay in force for later writers, so it is removed before
        // the next pass.
        CFileWriter::InstallFault({});
        if (code == Done)
            EXPECT_EQ(dialog.Statuses().back(), "Cannot write " + path.toStdString() + ": No space left on device.");
        EXPECT_EQ(bytes(), "an older download file");
        // Hidden files are listed too, because the unfinished file beside the target has a name
        // starting with a dot.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Export.dat"});
        // The file object lives only for this pass, so the dialog must drop its pointer before the
        // object is destroyed.
        dialog.downloadFile = nullptr;
        Transfer().g_LinkAlive = 1;
    }
    // Written whole when it goes through.
    CDownloadFile file;
    dialog.downloadFile = &file;
    ASSERT_TRUE(file.Create(path.toStdString(), 7));
    ASSERT_TRUE(file.Append(frame));
    EXPECT_EQ(ReportDownloadResult(Done), Done);
    // The layout is the second argument of Create (7), the frame length 3 as four bytes with the
    // low byte first, then the three frame bytes. The explicit size 8 is needed because the
    // literal contains zero bytes.
    EXPECT_EQ(bytes(), QByteArray("\x07\x03\0\0\0\x01\x02\x03", 8));
    dialog.downloadFile = nullptr;
}

// A download into a file that the program's end cut short left its
// unfinished file beside the target (hidden, as a killed program leaves it,
// unlocked): the next download into that file takes it away. The unfinished
// file of a download still at work (locked) stays.
TEST_F(TransferResults, ADownloadFileTakesAwayWhatAKilledOneLeft)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Export.dat");
    {
        QFile left(QDir(dir.path()).filePath(".Export.dat.~0a1b2c3d"));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(QByteArray(4096, 'x'));
    }
    CDownloadFile atWork;
    // Opened on the same target before the second download, so that the clean-up meets an
    // abandoned file and a locked one side by side.
    ASSERT_TRUE(atWork.Create(path.toStdString(), 1));
    CDownloadFile file;
    dialog.downloadFile = &file;
    ASSERT_TRUE(file.Create(path.toStdString(), 7));
    const uint8_t frame[] = {1, 2, 3};
    ASSERT_TRUE(file.Append(frame));
    EXPECT_EQ(ReportDownloadResult(Done), Done);
    dialog.downloadFile = nullptr;
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // One name is the finished target, the other the unfinished file of atWork. The names are
    // matched by pattern because the eight characters after the tilde are not known beforehand.
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    EXPECT_EQ(names.filter(QRegularExpression("^Export\\.dat$")).size(), 1);
    EXPECT_EQ(names.filter(QRegularExpression("^\\.Export\\.dat\\.~[0-9a-z]{8}$")).size(), 1) << "the one at work";
    EXPECT_FALSE(names.contains(".Export.dat.~0a1b2c3d"));
    // Closing without reporting a result discards the unfinished file and leaves the finished
    // target in place.
    atWork.Close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Export.dat"});
}

TEST_F(TransferResults, SystemTextLosesItsLineEnd)
{
    // The system text itself ends in a carriage return and line feed; only the sentence built
    // around it must drop them.
    EXPECT_EQ(Win32ErrorText(2), "The system cannot find the file specified.\r\n");
    Transfer().g_RemoteFileName = "RunData.dvm";
    Transfer().g_LastCeError = 2;
    EXPECT_EQ(DownloadResultText(CeErrorReply),
              "The Windows CE panel refused the file RunData.dvm: The system cannot find the file specified.");
}

struct EndCase
{
    DownloadResult code;
    bool endSent;
};

// Runs each code over a normal and a Windows CE link, since the end command has different bytes on
// each: A5 02 FD 5A against 03 FC. Codes 0, 1, 2 and 11 must send nothing, the others exactly one
// packet.
TEST_F(TransferResults, EndCommandSentExceptWhenThePanelIsGoneOrNeverReached)
{
    const EndCase cases[] = {{0, false}, {1, false}, {2, false}, {11, false}, {3, true}, {4, true},
                             {5, true},  {6, true},  {12, true}, {13, true},  {131, true}, {193, true}};
    for (bool ce : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ce ? "Windows CE " : "normal ") + std::to_string(c.code));
            // The log is shared by the scripted libraries of all passes, so an earlier end command
            // would otherwise be counted again.
            usbLog->written.clear();
            CScriptedUsbLibrary& usb = UseScriptedUsb();
            Transfer().g_CePanel = ce ? 1 : 0;
            // The answer is queued before the report, so that an end command finds its reply
            // waiting. For codes that send nothing it stays unused.
            usb.Reply(ce ? Bytes{0x81, 0x7E} : Bytes{0xA5, 0x02, 0xFD, 0x5A});
            dialog.closeCaptions.clear();
            EXPECT_EQ(ReportDownloadResult(c.code), c.code);
            if (c.endSent) {
                EXPECT_EQ(usbLog->written, (std::vector<Bytes>{ce ? Bytes{0x03, 0xFC} : Bytes{0xA5, 0x02, 0xFD, 0x5A}}));
            } else {
                EXPECT_TRUE(usbLog->written.empty());
            }
            EXPECT_EQ(dialog.Statuses().back(), DownloadResultText(c.code));
            EXPECT_EQ(dialog.closeCaptions, (std::vector<std::string>{"<57718>"}));
            EXPECT_EQ(Transfer().g_LinkAlive, 0);
            Transfer().g_LinkAlive = 1;
        }
    }
}

// The caller's text is shown only for StepMessage. WrongPanelModel ignores it, shows its own
// string and does send the end command.
TEST_F(TransferResults, StepMessageShowsItsTextWithoutEndCommand)
{
    UseScriptedUsb();
    EXPECT_EQ(ReportDownloadResultText(StepMessage, "panel firmware too old"), StepMessage);
    EXPECT_TRUE(usbLog->written.empty());
    EXPECT_EQ(dialog.Statuses().back(), "panel firmware too old");
    Transfer().g_LinkAlive = 1;
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    usb.Reply({0xA5, 0x02, 0xFD, 0x5A});
    EXPECT_EQ(ReportDownloadResultText(WrongPanelModel, "ignored"), WrongPanelModel);
    EXPECT_EQ(usbLog->written.size(), 1u);
    EXPECT_EQ(dialog.Statuses().back(), "<57728>");
}

TEST_F(TransferResults, ShowLinkResultClosesTheLink)
{
    CPanelSimulator sim;
    OpenSerialTo(sim);
    // Without this check the later test for a closed port would also pass if the port had never
    // been opened.
    ASSERT_TRUE(Links().Serial().IsOpen());
    ShowLinkResult("done");
    EXPECT_FALSE(Links().Serial().IsOpen());
    EXPECT_EQ(Transfer().g_LinkAlive, 0);
    EXPECT_EQ(dialog.Statuses(), (std::vector<std::string>{"done"}));
}

TEST_F(TransferResults, TextsComeFromTheProgramsLanguageByDefault)
{
    // Overrides nothing but the status call, so text lookups take the interface's default path to
    // UnitServices().loadString.
    class CPlainDialog final : public ITransferDialog
    {
    public:
        void SetStatusText(const std::string&) override {}
    } plain;
    UnitServices().loadString = [](int id) { return id == 57727 ? std::string("No answer from the panel.") : ""; };
    Transfer().g_DownloadDialog = &plain;
    EXPECT_EQ(DownloadResultText(NoReply), "No answer from the panel.");
    // Looking up a text must work with no dialog at all, through the same loadString service.
    Transfer().g_DownloadDialog = nullptr;
    EXPECT_EQ(TransferText(57727), "No answer from the panel.");
}

TEST_F(TransferResults, StatusGoesToTheRunningDialog)
{
    CRecordingDialog upload;
    Transfer().g_UploadDialog = &upload;
    // This flag selects the receiver: at 0 the status goes to the upload dialog, although the
    // fixture's own dialog is there and must stay empty.
    Transfer().g_TransferIsDownload = 0;
    SetStatusText("reading");
    EXPECT_EQ(upload.Statuses(), (std::vector<std::string>{"reading"}));
    EXPECT_TRUE(dialog.Statuses().empty());
    Transfer().g_UploadDialog = nullptr;
    SetStatusText("nobody listens"); // no dialog: nothing happens
}

} // namespace
