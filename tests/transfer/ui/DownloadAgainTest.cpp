// Download again from the running program after a download file, to a
// simulated panel whose memory is not the download file's: the panel gets the
// project compiled for its own memory, and the dialog says that it was
// compiled again and why. It used to get the download file's image (built
// for base 0x718A0000), and the dialog reported success. After the open
// project's settings changed (or another project was opened), the kept
// image is not sent beside the open project's system block either.

#include "app/ui/MainFrame.h"
#include "compile/DownloadCache.h"
#include "compile/ProjectDownload.h"
#include "compile/ProjectSystemBlock.h"
#include "compile/RleCompress.h"
#include "model/EditorSettings.h"
#include "model/Project.h"
#include "model/ProjectSettings.h"
#include "platform/CommandIds.h"
#include "transfer/DownloadJob.h"
#include "transfer/PanelCommands.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/ui/DlgDown.h"

#include "support/PanelLinkFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using Bytes = std::vector<uint8_t>;

class DownloadAgainTest : public PanelLinkFixture
{
};

TEST_F(DownloadAgainTest, AfterADownloadFileThePanelGetsTheImageForItsOwnMemory)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());

    QTemporaryDir out;
    const SDownloadEnd written = RunDownloadCommand(frame, ID_DOWNLOAD_FILE, out.filePath("Panel.dat"));
    ASSERT_TRUE(written.ended);
    ASSERT_TRUE(QFile::exists(out.filePath("Panel.dat")));

    // A TK30-S5 whose image lies elsewhere than the download file's (the
    // offline layout, base 0x718A0000).
    const PanelMemoryLayout layout{0x01040000, 1, 0x100000, 0, 0x1000};
    StartTk30Panel(layout);
    ASSERT_FALSE(HasFailure());

    const SDownloadEnd again = RunDownloadCommand(frame, ID_DOWNLOAD_AGAIN);
    ASSERT_TRUE(again.ended);
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_TRUE(again.note.contains("image base is 0x01040000, the kept compile was made for 0x718A0000"))
        << again.note.toStdString();
    EXPECT_TRUE(again.note.contains("compiled again")) << again.note.toStdString();

    // What the panel got is the project compiled for its memory, packed for
    // the serial link, and not the download file's image.
    const CPanelSimulator::Received got = m_panel.Contents();
    SDownloadJob probe;
    probe.setup = CProjectDownload::MakeSetup();
    probe.DerivePaths();
    const int unit = probe.HmiInt("Generate", "colorlength") == 16 ? 16 : 8;
    const auto compiled = [](const PanelMemoryLayout& l) {
        CProjectDownload download;
        SDownloadImageRequest request;
        request.base = l.imageBase;
        request.maxSize = l.imageArea;
        request.blockSize = l.flashBlock;
        request.codeObjects = false;
        SDownloadImageResult image = download.BuildDownloadImage(request);
        EXPECT_TRUE(image.ok) << image.error;
        return image.image;
    };
    const Bytes forThePanel = compiled(layout);
    const Bytes forTheFile = compiled({0x718A0000, 0, 0x6760000, 0x7A0200, 0x1000});
    ASSERT_NE(forThePanel, forTheFile);
    EXPECT_EQ(got.pictureImageLength, forThePanel.size());
    EXPECT_TRUE(got.pictureData == RleCompress(forThePanel, unit)) << "the panel got another image";
    EXPECT_EQ(got.pictureDataArea, (layout.imageArea - forThePanel.size()) / 2);

    // The cache keeps that compile for this panel: the next download again
    // to it sends it as it is, without compiling.
    CDownloadCache cache;
    ASSERT_TRUE(cache.Open(m_data.path().toStdString(), true));
    CDownloadCache::ProjectRecord record;
    ASSERT_TRUE(cache.ReadProject(record));
    ASSERT_TRUE(record.builtFor.has_value());
    EXPECT_EQ(record.builtFor->layout, layout);
    EXPECT_EQ(record.transfer, got.pictureData);
    const SDownloadEnd third = RunDownloadCommand(frame, ID_DOWNLOAD_AGAIN);
    ASSERT_TRUE(third.ended);
    EXPECT_TRUE(third.note.isEmpty()) << third.note.toStdString();
    EXPECT_TRUE(m_panel.Contents().pictureData == got.pictureData);
}

// A download, then a change to the open project's settings that the panel's
// system block carries, then download again: the kept image was compiled
// from the project as it was, the system block and register words would be
// the open project's, so the project is compiled again (the dialog says
// why). Unchanged, the next download again sends the kept compile.
TEST_F(DownloadAgainTest, OpenProjectWithOtherSettingsIsCompiledAgain)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());
    StartTk30Panel({0x01040000, 1, 0x100000, 0, 0x1000});
    ASSERT_FALSE(HasFailure());

    const SDownloadEnd first = RunDownloadCommand(frame, ID_DOWNLOAD);
    ASSERT_TRUE(first.ended);
    ASSERT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    ASSERT_GT(m_panel.Contents().pictureImageLength, 0u) << first.status.toStdString();
    const Bytes firstBlock = BuildProjectSystemBlock(CurrentProject());

    ProjectSettings().g_SysTimeMs += 250;
    ASSERT_NE(BuildProjectSystemBlock(CurrentProject()), firstBlock);
    const SDownloadEnd again = RunDownloadCommand(frame, ID_DOWNLOAD_AGAIN);
    ASSERT_TRUE(again.ended);
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_TRUE(again.note.contains("system settings")) << again.note.toStdString();
    EXPECT_TRUE(again.note.contains("compiled again")) << again.note.toStdString();

    const SDownloadEnd third = RunDownloadCommand(frame, ID_DOWNLOAD_AGAIN);
    ASSERT_TRUE(third.ended);
    EXPECT_TRUE(third.note.isEmpty()) << third.note.toStdString();
}

} // namespace
