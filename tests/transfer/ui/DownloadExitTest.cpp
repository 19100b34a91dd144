// A download to a file from the running program, Close pressed, then the
// program ended: nothing of the download (worker, link, file) holds the
// exit up.

#include "app/ui/MainFrame.h"
#include "platform/CommandIds.h"
#include "transfer/TransferState.h"
#include "transfer/ui/DlgDown.h"

#include "support/PanelLinkFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DownloadExitTest : public MainFrameFixture
{
};

TEST_F(DownloadExitTest, CloseAfterADownloadFileThenQuitEndsTheProgram)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());
    QTemporaryDir out;
    const QString file = out.filePath("Panel.dat");

    // The user: names the file, waits for the result, reads it, presses Close.
    const SDownloadEnd end = RunDownloadCommand(frame, ID_DOWNLOAD_FILE, file);
    ASSERT_TRUE(end.ended);
    EXPECT_TRUE(end.path.contains(file)) << end.path.toStdString();
    // The file is named once: above the status, which says it is written.
    EXPECT_EQ(end.status, "The download file has been written.");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Transfer().g_DownloadDialog, nullptr);

    // Quit: the project is unchanged, so nothing is asked.
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(frame.close());
    m_app.reset();
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
}

} // namespace
