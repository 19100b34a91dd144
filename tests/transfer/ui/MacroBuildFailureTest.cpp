// A macro build that fails, from the running program's download commands:
// the message box that says why opens with the error that stopped the build
// (the linker's undefined reference, the region that is too small) and then
// lists the compiler's warnings, which the tool chain gives before it. Macros
// that call sprintf without its header (stdio.h, which the macro library's
// does not include) each add warnings and notes; with many of them the box
// of warnings grew past the screen's edge, and the error at its end with it.
// The box now keeps to the screen, its text scrolling in it.

#include "app/ui/MainFrame.h"
#include "macros/MacroBuildTool.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "platform/CommandIds.h"
#include "platform/ui/WidgetMessageService.h"
#include "transfer/sim/PanelSimulator.h"

#include "support/PanelLinkFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class MacroBuildFailure : public PanelLinkFixture
{
protected:
    void SetUp() override
    {
        PanelLinkFixture::SetUp();
        // The program's own message boxes, read and closed as the user
        // reads and closes them.
        m_previous = CMessageService::Install(&m_boxes);
        QObject::connect(&m_reader, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_shown << box->text();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            m_onScreen << (m_screen.contains(box->frameGeometry())
                           && m_screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            ok->click();
        });
        m_reader.start(20);
    }
    void TearDown() override
    {
        m_reader.stop();
        CMessageService::Install(m_previous);
        CMacroBuildTool* tool = GetMacroBuildTool();
        tool->DeleteTempFolders();
        const SMacroMemoryLayout defaults;
        tool->SetMemoryLayout(defaults.flashBase, defaults.flashSize, defaults.ramBase, defaults.ramSize,
                              defaults.macroTableAddress);
        PanelLinkFixture::TearDown();
    }

    static void AddFunc(const std::string& name, const std::string& code)
    {
        auto f = std::make_unique<CMacroFunc>();
        f->SetName(name);
        f->SetCode(code);
        ASSERT_NE(GetMacroManager()->AddFunc(std::move(f)), nullptr);
    }
    // Macros that each show a number with sprintf, not declared for them.
    static void AddShowMacros(int count)
    {
        for (int i = 1; i <= count; ++i)
            AddFunc("Show" + std::to_string(i),
                    "char text[16];\r\nsprintf(text, \"%d\", PSW[" + std::to_string(i) + "]);\r\nPSW[100] = text[0];");
    }

    // The first line of the message box about the macros.
    std::string FirstLine() const
    {
        return m_shown.isEmpty() ? std::string() : m_shown[0].split("\r\n")[0].toStdString();
    }

    CWidgetMessageService m_boxes;
    CMessageService* m_previous = nullptr;
    QTimer m_reader;
    QStringList m_shown;
    QRect m_screen; // the free room of the main window's screen
    QList<bool> m_onScreen; // whether each box and its OK button were on it
};

TEST_F(MacroBuildFailure, ADownloadFileNamesTheUndeclaredFunctionFirst)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());
    AddShowMacros(12);
    AddFunc("Start", "PSW[1] = 1;\r\nStartPump(PSW[2]);");
    QTemporaryDir out;

    const SDownloadEnd end = RunDownloadCommand(frame, ID_DOWNLOAD_FILE, out.filePath("Panel.dat"));
    ASSERT_TRUE(end.ended);
    EXPECT_TRUE(end.status.startsWith("Macro error")) << end.status.toStdString();
    ASSERT_EQ(m_shown.size(), 1) << m_shown.join("\n---\n").toStdString();
    EXPECT_EQ(FirstLine(), "Start: line 2:  undefined reference to `StartPump'") << m_shown[0].toStdString();
    // The warnings follow, the undeclared function's among them.
    EXPECT_TRUE(m_shown[0].contains("\r\nStart: line 2:  warning: implicit declaration of function 'StartPump'"))
        << m_shown[0].toStdString();
    EXPECT_TRUE(m_shown[0].contains("\r\nShow12: line 2:  warning: ")) << m_shown[0].toStdString();
}

TEST_F(MacroBuildFailure, ADownloadToAPanelNamesTheRegionThatIsTooSmallFirst)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());
    AddShowMacros(12);
    // 32 KiB of macro flash: less than sprintf takes with the C library.
    m_panel.PanelContent().macroLayout = {0x00080000, 0x00008000, 0x40000000, 0x00008000, 0x000A0000};
    StartTk30Panel({0x01040000, 1, 0x100000, 0, 0x1000});
    ASSERT_FALSE(HasFailure());

    const SDownloadEnd end = RunDownloadCommand(frame, ID_DOWNLOAD);
    ASSERT_TRUE(end.ended);
    EXPECT_TRUE(end.status.startsWith("Macro error")) << end.status.toStdString();
    ASSERT_EQ(m_shown.size(), 1) << m_shown.join("\n---\n").toStdString();
    const std::string region = "The macro code and constants do not fit in the panel's region FLASH: they need ";
    EXPECT_EQ(FirstLine().substr(0, region.size()), region) << m_shown[0].toStdString();
    EXPECT_TRUE(m_shown[0].contains("\r\nShow1: line 2:  warning: implicit declaration of function 'sprintf'"))
        << m_shown[0].toStdString();
    EXPECT_TRUE(m_panel.Contents().macroBinary.empty());
}

// The warnings of 40 macros that call sprintf are many more lines than the
// screen has room for: the box stays on the main window's screen, its OK
// button with it, and its text is still the whole list.
TEST_F(MacroBuildFailure, ABoxOfManyWarningsStaysOnTheScreen)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());
    AddShowMacros(40);
    AddFunc("Start", "PSW[1] = 1;\r\nStartPump(PSW[2]);");
    m_screen = frame.screen()->availableGeometry();
    QTemporaryDir out;

    const SDownloadEnd end = RunDownloadCommand(frame, ID_DOWNLOAD_FILE, out.filePath("Panel.dat"));
    ASSERT_TRUE(end.ended);
    ASSERT_EQ(m_shown.size(), 1) << m_shown.join("\n---\n").toStdString();
    EXPECT_EQ(FirstLine(), "Start: line 2:  undefined reference to `StartPump'");
    EXPECT_TRUE(m_shown[0].contains("\r\nShow40: line 2:  warning: ")) << m_shown[0].toStdString();
    EXPECT_GT(m_shown[0].count("\r\n") * QFontMetrics(QApplication::font()).lineSpacing(), m_screen.height());
    EXPECT_EQ(m_onScreen, QList<bool>{true});
}

} // namespace
