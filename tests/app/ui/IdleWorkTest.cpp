// An idle program does no file-system work: with a screen open and nothing
// happening, the command states the main window refreshes (four times a
// second) are answered from what was found when the project opened.

#include "app/ui/MainFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "platform/HostPath.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

namespace {

class IdleWork : public MainFrameFixture
{
protected:
    bool OpenModel(CMainFrame& frame, const QString& path)
    {
        const QString project = m_data.filePath(QString::number(++m_opened) + ".vxp");
        if (!QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/" + path + "/Project.vxp", project))
            return false;
        if (!frame.OpenProjectFile(QFile::encodeName(project).toStdString()))
            return false;
        frame.OpenStartScreen();
        return frame.DocTemplate()->ActiveView() != nullptr;
    }

    // The lookups of a second of idling: four refreshes with the events between.
    static uint64_t LookupsOfAnIdleSecond(CMainFrame& frame)
    {
        const uint64_t before = CHostPath::Lookups();
        for (int i = 0; i < 4; ++i) {
            frame.UpdateCommandUI();
            QApplication::processEvents();
        }
        return CHostPath::Lookups() - before;
    }

    int m_opened = 0;
};

TEST_F(IdleWork, AnOpenScreenWithNothingHappeningLooksUpNoFile)
{
    CMainFrame& frame = StartApp();
    ASSERT_TRUE(OpenModel(frame, "TK30/TK30-S5"));
    // The first refresh after opening may find what it then keeps.
    frame.UpdateCommandUI();
    EXPECT_EQ(LookupsOfAnIdleSecond(frame), 0u);

    // Another project on another panel: its tools are asked anew once, then
    // the program is idle again.
    ASSERT_TRUE(OpenModel(frame, "RF85/RF85-T10"));
    const uint64_t before = CHostPath::Lookups();
    frame.UpdateCommandUI();
    EXPECT_GT(CHostPath::Lookups(), before) << "the new panel's template tools are asked about";
    EXPECT_EQ(LookupsOfAnIdleSecond(frame), 0u);
    m_messages.Reply(IDNO);
}

} // namespace
