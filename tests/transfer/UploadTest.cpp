/*
 * Runs CUploadWorker against a simulated panel on a pseudo terminal and checks what the user, the
 * panel and the upload folder see at the end. The fixture packs a made-up project into an archive
 * and hands it to the simulator. The worker then probes the panel, reads the source information,
 * asks for a password if needed, fetches the archive in blocks of 256 bytes and unpacks it to
 * Vexa.vxp. Panel content, faults and dialog answers are set up per test; results are read from
 * the dialog's records and the simulator's request log.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <functional>

#include "app/ProjectFile.h"
#include "compile/ZipProjectFile.h"
#include "model/DeviceConfig.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"
#include "transfer/LinkTestSupport.h"
#include "transfer/UploadDialog.h"
#include "transfer/UploadWorker.h"

using namespace DownloadResults;

namespace {

// The upload dialog as the worker sees it: recorded, with the password it
// answers and the uploads it saw succeed.
class CRecordingUploadDialog final : public CRecordingDialogOf<IUploadDialog>
{
public:
    // Answers `password` first; after a refusal the next of `retries`, then
    // Cancel.
    std::optional<uint32_t> AskPassword(bool again) override
    {
        ++passwordQuestions;
        askedAgain.push_back(again);
        // The first question always gets `password`; an empty optional there means that the user
        // cancelled. Only repeated questions use up `retries`.
        if (!again)
            return password;
        if (retries.empty())
            return std::nullopt;
        const uint32_t next = retries.front();
        retries.erase(retries.begin());
        return next;
    }
    void UploadSucceeded(const std::string& path) override { succeeded.push_back(path); }

    std::optional<uint32_t> password;
    std::vector<uint32_t> retries;
    // One entry per question, in order; true means that the dialog was told the previous password
    // had been refused.
    std::vector<bool> askedAgain;
    int passwordQuestions = 0;
    std::vector<std::string> succeeded;
};

// A file that looks like a project file to the upload: the header and some body.
Bytes ProjectLikeFile()
{
    // The 6 written as a 32-bit number is the length of the text "V2.C6m" that follows it; both
    // must change together.
    CByteWriter w;
    w.Bytes(CProjectFile::kMagic, CProjectFile::kMagicSize);
    w.U16(CProjectFile::kFormatVersion);
    w.U32(6);
    w.Bytes("V2.C6m");
    // A fixed seed gives the same body on every run. The pseudo-random bytes hardly compress,
    // which keeps the archive several blocks long, as the tests on the third block need. Bits 16
    // to 23 are taken because the low bits of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (int i = 0; i < 700; ++i) {
        x = x * 1103515245 + 12345;
        w.U8(static_cast<uint8_t>(x >> 16));
    }
    return w.Take();
}

// SetUp leaves the simulator filled but not running. A test may still change its content or add
// faults, and then calls StartPanel.
class Upload : public LinkTest
{
public:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(work.isValid());
        // No system ports: discovery finds the panel on the remembered port only.
        QDir(work.path()).mkpath("dev");
        Transfer().settings.deviceDir = (work.path() + "/dev").toStdString();
        Transfer().settings.sysClassTtyDir = (work.path() + "/sys").toStdString();
        Transfer().settings.ceDevicePath = (work.path() + "/dev/none").toStdString();
        uploadDir = (work.path() + "/UpLoad").toStdString();

        // The archive is made by the program's own ZipProjectFile, and the plain bytes are kept in
        // `project` for comparison with the file that the upload unpacks.
        project = ProjectLikeFile();
        const QString file = work.path() + "/source.vxp";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(project.data()), static_cast<qint64>(project.size()));
        f.close();
        QString zip;
        ASSERT_TRUE(ZipProjectFile(file, &zip, true));
        archive = ReadAll(zip);
        ASSERT_FALSE(archive.empty());
        SetSource(archive, false);
    }

    void TearDown() override
    {
        // The simulator is stopped before the base fixture takes down the link state.
        panel.Stop();
        LinkTest::TearDown();
    }

    // Fills the first nine bytes of the source information: a 1, a 32-bit flag word (3 with
    // password, 1 without) and the 32-bit archive length, low byte first. Thus sourceInfo[1] holds
    // the flags and sourceInfo[8] the top byte of the length, which other tests overwrite
    // directly.
    void SetSource(const Bytes& source, bool withPassword)
    {
        auto& content = panel.PanelContent();
        content.source = source;
        CByteWriter w;
        w.U8(1);
        w.U32(withPassword ? 3 : 1);
        w.U32(static_cast<uint32_t>(source.size()));
        const Bytes info = w.Take();
        std::copy(info.begin(), info.end(), content.sourceInfo.begin());
    }

    void StartPanel()
    {
        // The path of the pseudo terminal is known only after it has been opened, so the
        // remembered port is set last. Call this after SetUp.
        ASSERT_TRUE(panel.OpenPty()) << panel.Error();
        panel.Start();
        Transfer().g_DefaultComPort = panel.PtyPath();
    }

    // Reduces each request to its second byte, the command. A request too short to have one counts
    // as 0, so it still shows up in the sequence.
    std::vector<uint8_t> Commands()
    {
        std::vector<uint8_t> out;
        for (const Bytes& r : panel.Requests())
            out.push_back(r.size() > 1 ? r[1] : 0);
        return out;
    }

    bool UploadFolderHoldsProject() const { return QFile::exists(QString::fromStdString(uploadDir) + "/Vexa.vxp"); }

    QTemporaryDir work;
    std::string uploadDir;
    Bytes project;
    Bytes archive;
    CPanelSimulator panel;
    CRecordingUploadDialog upDialog;
};

TEST_F(Upload, BringsTheProjectSourceBack)
{
    StartPanel();
    CUploadWorker worker(upDialog, uploadDir);
    EXPECT_EQ(RunOnWorker([&] { return worker.Run(); }), Done);

    const std::string path = uploadDir + "/Vexa.vxp";
    EXPECT_EQ(worker.ProjectPath(), path);
    EXPECT_EQ(upDialog.succeeded, std::vector<std::string>{path});
    EXPECT_EQ(ReadAll(QString::fromStdString(path)), project);
    // The archive is only an intermediate file and must be gone after unpacking.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(uploadDir) + "/Vexa.zip"));

    // The probe and the source information, one read per block, the end.
    const size_t blocks = (archive.size() + 255) / 256;
    // The probe and the request for the source information use the same command, hence 0x36 twice.
    std::vector<uint8_t> expected = {0x36, 0x36};
    // The block count is rounded up, so a partly filled last block is read too: 769 bytes give
    // (769 + 255) / 256 = 4.
    expected.insert(expected.end(), blocks, 0x39);
    expected.push_back(0x37);
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(upDialog.progressRanges, (std::vector<std::pair<int, int>>{{0, static_cast<int>(blocks)}}));
    EXPECT_EQ(upDialog.passwordQuestions, 0);
    EXPECT_EQ(upDialog.LastStatus(), "<58018>");
    EXPECT_EQ(upDialog.closeCaptions, std::vector<std::string>{"<57718>"});
    EXPECT_TRUE(worker.Finished());
    EXPECT_FALSE(Links().Serial().IsOpen());
    // The worker must withdraw the dialog pointer, or later status texts would go to a dialog
    // whose upload is over.
    EXPECT_EQ(Transfer().g_UploadDialog, nullptr);
}

TEST_F(Upload, EveryEndingShowsItsResult)
{
    using Fault = CPanelSimulator::Fault;
    struct Case
    {
        const char* name;
        // Runs after SetUp and StartPanel, so it can override what both have set, including the
        // remembered port.
        std::function<void(Upload&)> arrange;
        DownloadResult result;
        std::string status; // empty: any non-empty text
        // Whether the last request the panel received is the end command 0x37.
        bool endSent;
    };
    const std::vector<Case> cases = {
        {"password accepted",
         [](Upload& t) {
             t.SetSource(t.archive, true);
             t.panel.PanelContent().password = 1234;
             t.upDialog.password = 1234;
         },
         Done, "<58018>", true},
        {"wrong password, then cancelled",
         [](Upload& t) {
             t.SetSource(t.archive, true);
             t.panel.PanelContent().password = 1234;
             // With `retries` left empty, the second question is answered with Cancel, so the
             // result is Cancelled and not a password error.
             t.upDialog.password = 99;
         },
         Cancelled, "<58016>", true},
        {"wrong password twice, then the right one",
         [](Upload& t) {
             t.SetSource(t.archive, true);
             t.panel.PanelContent().password = 1234;
             t.upDialog.password = 99;
             t.upDialog.retries = {98, 1234};
         },
         Done, "<58018>", true},
        {"panel refuses the password request",
         [](Upload& t) {
             t.SetSource(t.archive, true);
             t.panel.PanelContent().password = 1234;
             t.upDialog.password = 99;
             // The right password is ready but must not help: a panel that refuses the request
             // itself ends the upload, unlike one that finds the password wrong.
             t.upDialog.retries = {1234};
             CPanelSimulator::Fault f;
             f.type = CPanelSimulator::FaultType::Refuse;
             f.command = 0x38;
             f.error = 0x05;
             f.count = -1;
             t.panel.AddFault(f);
         },
         FromRefusal(0x05), "", true},
        {"password entry cancelled", [](Upload& t) { t.SetSource(t.archive, true); }, Cancelled, "<58016>", true},
        {"no project source", [](Upload& t) { t.panel.PanelContent().sourceInfo[1] = 0; }, NoProjectSource,
         "<58014>", true},
        {"no project at all", [](Upload& t) { t.panel.PanelContent().sourceInfo[0] = 0; }, NoProjectSource,
         "<58014>", true},
        {"panel silent on the blocks",
         [](Upload& t) {
             Fault f;
             f.command = 0x39;
             f.count = -1;
             t.panel.AddFault(f);
         },
         NoReply, "link: gave no valid answer for block 1 of ", true},
        // The third block of 256 bytes is named as the third, with its
        // offset as the offset (it was called "block 200").
        {"panel silent from the third block on",
         [](Upload& t) {
             Fault f;
             f.command = 0x39;
             f.count = -1;
             // Two block requests pass before the fault begins, so block 3 fails. Its offset is 2
             // * 256 = 512, shown as 0x200.
             f.after = 2;
             t.panel.AddFault(f);
         },
         NoReply, "link: gave no valid answer for block 3 of 4 (at byte 0x200) of the project source", true},
        {"panel refuses the blocks",
         [](Upload& t) {
             Fault f;
             f.type = CPanelSimulator::FaultType::Refuse;
             f.command = 0x39;
             f.error = 0x06;
             f.count = -1;
             t.panel.AddFault(f);
         },
         FromRefusal(0x06), "", true},
        {"damaged archive", [](Upload& t) { t.SetSource(Bytes(700, 0x42), false); }, UploadFailed, "", true},
        {"absurd source length",
         [](Upload& t) {
             // This is the top byte of the length, so the panel announces more than 0x7F000000
             // bytes, over two billion.
             t.panel.PanelContent().sourceInfo[8] = 0x7F;
         },
         UploadFailed, "", true},
        {"no panel on any port", [](Upload& t) { Transfer().g_DefaultComPort = t.uploadDir + "/nothing"; }, NoPort,
         "<57851>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh fixture inside one test. The simulator is stopped, destroyed and
        // built again in the same place, so no fault, request or content survives. SetUp must come
        // after that because it writes into the new simulator.
        TearDown();
        panel.~CPanelSimulator();
        new (&panel) CPanelSimulator();
        upDialog.statuses.clear();
        upDialog.succeeded.clear();
        upDialog.password.reset();
        upDialog.retries.clear();
        SetUp();
        // A project stored by an earlier successful case would otherwise pass for the result of
        // this one.
        QDir(QString::fromStdString(uploadDir)).removeRecursively();
        StartPanel();
        c.arrange(*this);
        CUploadWorker worker(upDialog, uploadDir);
        EXPECT_EQ(RunOnWorker([&] { return worker.Run(); }), c.result);
        if (c.status.empty()) {
            // A refusal code outside the table shows an empty text; our own
            // failures say what went wrong.
            if (c.result == UploadFailed) {
                EXPECT_GT(upDialog.LastStatus().size(), 10u);
            }
        } else if (c.status.starts_with("link: ")) {
            // The blocks are asked for again, then the end names the link and the block.
            EXPECT_NE(upDialog.LastStatus().find("The link to the panel on "), std::string::npos) << upDialog.LastStatus();
            // Skips the six characters of the "link: " marker, which only selects this kind of
            // check and is not part of the expected text.
            EXPECT_NE(upDialog.LastStatus().find(c.status.substr(6)), std::string::npos) << upDialog.LastStatus();
        } else {
            EXPECT_EQ(upDialog.LastStatus(), c.status);
        }
        // With no port found there are no requests at all, so the list is tested for being empty
        // before its last element is read.
        EXPECT_EQ(!Commands().empty() && Commands().back() == 0x37, c.endSent);
        EXPECT_EQ(UploadFolderHoldsProject(), c.result == Done);
        EXPECT_EQ(worker.ProjectPath().empty(), c.result != Done);
        EXPECT_EQ(upDialog.succeeded.size(), c.result == Done ? 1u : 0u);
        EXPECT_TRUE(worker.Finished());
        EXPECT_FALSE(Links().Serial().IsOpen());
    }
}

// A full disk while the project that came in is stored (its archive, or the
// project file unpacked from it): the upload fails saying why, the project
// of the upload before keeps its file, and nothing else is left in the
// upload folder.
TEST_F(Upload, AFullDiskKeepsTheEarlierUploadAndLeavesNothingElse)
{
    StartPanel();
    const QString folder = QString::fromStdString(uploadDir);
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(folder + "/Vexa.vxp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(earlier.data()), qint64(earlier.size()));
    }
    // The first pass fails while the archive is written, the second lets the archive through and
    // fails while the project is unpacked.
    for (const char* full : {"Vexa.zip", "Vexa.vxp"}) {
        SCOPED_TRACE(full);
        const std::string name = std::string("/") + full;
        CFileWriter::InstallFault([name](CFileWriter::EStep step, const std::string& file) {
            // Compares the end of the path, with the slash included so that only the whole file
            // name matches. The size check comes first because the unsigned subtraction would wrap
            // around for a shorter path.
            const bool that = file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0;
            return that && step == CFileWriter::EStep::Write ? ENOSPC : 0;
        });
        CRecordingUploadDialog dialog;
        CUploadWorker worker(dialog, uploadDir);
        const DownloadResult result = RunOnWorker([&] { return worker.Run(); });
        // Removed before the checks, so that a failing one cannot leave the fault installed for
        // other tests.
        CFileWriter::InstallFault({});
        EXPECT_EQ(result, UploadFailed);
        EXPECT_TRUE(dialog.succeeded.empty());
        EXPECT_NE(dialog.LastStatus().find("No space left on device"), std::string::npos) << dialog.LastStatus();
        EXPECT_EQ(ReadAll(folder + "/Vexa.vxp"), earlier);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Vexa.vxp"});
        // The failed upload has marked the link as closed; the second pass needs it usable again.
        Transfer().g_LinkAlive = 1;
    }
}

TEST_F(Upload, CancelDuringTheBlocksStillEndsTheUpload)
{
    CPanelSimulator::Fault slow;
    slow.type = CPanelSimulator::FaultType::Delay;
    slow.command = 0x39;
    // The long delay holds the worker in its wait for the first block, so that Cancel arrives in
    // the middle of the transfer and not after it.
    slow.delayMs = 1000;
    panel.AddFault(slow);
    StartPanel();
    CUploadWorker worker(upDialog, uploadDir);
    worker.Start();
    ASSERT_TRUE(panel.WaitForRequests(3, HangLimit)); // probe, information, first block
    worker.Cancel();
    ASSERT_TRUE(worker.WaitFinished(static_cast<int>(std::chrono::milliseconds(HangLimit).count())));
    worker.Join();
    EXPECT_EQ(worker.Result(), Cancelled);
    EXPECT_EQ(upDialog.LastStatus(), "<58016>");
    // Waits until the simulator has logged a fourth request before looking at the last one; the
    // worker may finish before the slowed panel has taken in the end command.
    ASSERT_TRUE(panel.WaitForRequests(4, HangLimit));
    EXPECT_EQ(Commands().back(), 0x37);
    EXPECT_FALSE(UploadFolderHoldsProject());
    EXPECT_EQ(Transfer().g_LinkAlive, 0);
}

TEST_F(Upload, PanelThatGoesAwayEndsWithoutHanging)
{
    // The first block's answer comes too late; then the panel is gone.
    CPanelSimulator::Fault late;
    late.type = CPanelSimulator::FaultType::Delay;
    late.command = 0x39;
    late.delayMs = 400;
    panel.AddFault(late);
    StartPanel();
    CUploadWorker worker(upDialog, uploadDir);
    worker.Start();
    ASSERT_TRUE(panel.WaitForRequests(3, HangLimit));
    // The first block has been requested but its answer is still held back, so the worker is
    // waiting when the panel disappears. It must give up by itself within HangLimit.
    panel.Stop();
    ASSERT_TRUE(worker.WaitFinished(static_cast<int>(std::chrono::milliseconds(HangLimit).count())));
    worker.Join();
    EXPECT_EQ(worker.Result(), NoReply);
    EXPECT_NE(upDialog.LastStatus().find("stopped answering"), std::string::npos) << upDialog.LastStatus();
    EXPECT_FALSE(UploadFolderHoldsProject());
}

} // namespace

// A wrong password does not end the upload: the question comes again, saying
// the last one was refused, and the panel checks each answer in turn.
TEST_F(Upload, AWrongPasswordIsAskedForAgain)
{
    SetSource(archive, true);
    panel.PanelContent().password = 1234;
    upDialog.password = 99;
    upDialog.retries = {98, 1234};
    StartPanel();
    CUploadWorker worker(upDialog, uploadDir);
    EXPECT_EQ(RunOnWorker([&] { return worker.Run(); }), Done);
    // Only the first question is a plain one. The answers 99 and 98 are refused, so two more
    // questions follow, each marked as a repetition.
    EXPECT_EQ(upDialog.askedAgain, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(panel.Contents().passwords, (std::vector<uint32_t>{99, 98, 1234}));
    // One refusal message for each of the two wrong passwords and none for the accepted one.
    EXPECT_EQ(std::count(upDialog.statuses.begin(), upDialog.statuses.end(), "<58013>"), 2);
    EXPECT_TRUE(UploadFolderHoldsProject());
}
