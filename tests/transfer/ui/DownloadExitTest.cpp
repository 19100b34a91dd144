// A download to a file from the running program, Close pressed, then the
// program ended: nothing of the download (worker, link, file) holds the
// exit up.

#include "app/ui/MainFrame.h"
#include "platform/CommandIds.h"
#include "transfer/TransferState.h"
#include "transfer/ui/DlgDown.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class DownloadExitTest : public MainFrameFixture
{
};

TEST_F(DownloadExitTest, CloseAfterADownloadFileThenQuitEndsTheProgram)
{
    CMainFrame& frame = StartApp();
    const QString project = m_data.filePath("p.vxp");
    ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-S5/Project.vxp", project));
    ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
    QTemporaryDir out;
    const QString file = out.filePath("Panel.dat");

    // The user: names the file, waits for the result, reads it, presses Close.
    QString pathShown, statusShown;
    bool closed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooser->selectFile(file);
            QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
            return;
        }
        auto* dialog = qobject_cast<CDlgDown*>(modal);
        if (!dialog || closed)
            return;
        auto* button = dialog->findChild<QPushButton*>(QString::number(CDlgDown::kCancelId));
        if (!button || button->text() != "Close" || !button->isEnabled())
            return;
        pathShown = dialog->findChild<QLabel*>(CDlgDown::kFilePathName)->text();
        statusShown = dialog->findChild<QLabel*>(QString::number(CDlgDown::kStatusId))->text();
        closed = true;
        button->click();
    });
    driver.start(20);
    ASSERT_TRUE(frame.OnCommand(ID_DOWNLOAD_FILE));
    driver.stop();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(pathShown.contains(file)) << pathShown.toStdString();
    // The file is named once: above the status, which says it is written.
    EXPECT_EQ(statusShown, "The download file has been written.");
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
