/*
 * Checks that the splash window appears only when it is enabled and a logo is present, that input
 * or time removes it, and that the about dialog composes its texts from the program state and
 * custom.dat. Each fixture points the program folder at an empty temporary folder, so a test
 * decides which files exist there before it creates the window or dialog. The splash tests also
 * put an event filter on the application, because the splash sees input only through that filter.
 * CSplashWnd::Current() is static state that outlives a test, so the teardown clears it.
 */
#include "app/AppState.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/SplashWnd.h"
#include "platform/AppFolders.h"
#include "platform/PlatformState.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

// Offers every event to the splash first, as the application object does.
class CSplashFilter final : public QObject
{
public:
    // Counts presses that got past the splash to the object named "frame"; presses sent to other
    // objects are left out.
    int passedKeys = 0;

protected:
    // Returning true ends the delivery of the event. The splash is asked first, so a key it
    // consumes is neither counted nor seen by the frame.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (CSplashWnd::PreTranslateAppMessage(event))
            return true;
        if (event->type() == QEvent::KeyPress && watched->objectName() == "frame")
            ++passedKeys;
        return false;
    }
};

class SplashTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // The folder starts empty, so no logo is found until InstallLogo() has run.
        CAppFolders::SetProgramDir(m_program.path().toStdString());
        m_frame.setObjectName("frame");
        m_frame.resize(800, 600);
        m_frame.show();
        qApp->installEventFilter(&m_filter);
    }
    void TearDown() override
    {
        // The filter comes off first, so that the events processed below no longer pass through
        // it.
        qApp->removeEventFilter(&m_filter);
        // A test that stopped halfway may have left its splash up, which would otherwise still be
        // current in the next test.
        if (CSplashWnd::Current())
            CSplashWnd::Current()->HideSplashScreen();
        QApplication::processEvents();
        CSplashWnd::EnableSplashScreen(false);
        CProgramStateTest::TearDown();
    }
    void InstallLogo()
    {
        // The copy's name is in capitals, unlike the source's. A failed assertion here leaves only
        // this helper; the calling test runs on.
        ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/logo.bmp", m_program.path() + "/LOGO.bmp"));
    }

    QTemporaryDir m_program;
    QMainWindow m_frame;
    CSplashFilter m_filter;
};

TEST_F(SplashTest, WithoutLogoNoWindowAndStartUpGoesOn)
{
    // Enabled on purpose: the missing logo is then the only reason for having no window.
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&m_frame);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key));
}

TEST_F(SplashTest, DisabledByTheCommandLineShowsNothing)
{
    // With the logo in place, only the switch can keep the window away.
    InstallLogo();
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(&m_frame);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, ShownCentredOnceAndAKeyHidesItWithoutReachingTheFrame)
{
    InstallLogo();
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&m_frame);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(420, 240));
    // Integer centres round, so one pixel off in each direction (1 + 1 = 2) still counts as
    // centred.
    EXPECT_LE((splash->geometry().center() - m_frame.frameGeometry().center()).manhattanLength(), 2);

    // A mouse move does not hide it.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&m_frame, &move);
    EXPECT_EQ(CSplashWnd::Current(), splash);

    // A key press hides it and is consumed.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&m_frame, &key);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(m_filter.passedKeys, 0);
    // The same key again, now with no splash: the count going to 1 proves that the 0 above was not
    // a filter that never counts.
    QApplication::sendEvent(&m_frame, &key);
    EXPECT_EQ(m_filter.passedKeys, 1);

    // At most once per run.
    CSplashWnd::ShowSplashScreen(&m_frame);
    // Nothing has switched the splash off since, so only the earlier showing holds it back.
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, MouseButtonHidesIt)
{
    InstallLogo();
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&m_frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&m_frame, &press);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, GoesAwayByItselfAfterASecond)
{
    InstallLogo();
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&m_frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QElapsedTimer clock;
    clock.start();
    // The timer fires only while events are processed. The limit of 10 seconds turns a splash that
    // stays into a failure instead of a hang.
    while (CSplashWnd::Current() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Not at once: the timer started a moment before the clock did.
    EXPECT_GE(clock.elapsed(), CSplashWnd::kShowMs / 2);
}

class AboutTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CAppFolders::SetProgramDir(m_program.path().toStdString());
        // A fatal failure in SetUp keeps the test body from running, so no text is compared
        // without the English strings.
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
    }
    // Replaces the whole file. The QFile closes at the end of the function, so a dialog created
    // afterwards reads the complete text.
    void WriteCustom(const char* text)
    {
        QFile file(m_program.path() + "/custom.dat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir m_program;
    CCurrentEnglish m_english;
};

TEST_F(AboutTest, ShowsNameVersionAndOwnerLines)
{
    AppState().g_SoftwareName = "Panel Studio";
    CAboutDlg about;
    EXPECT_EQ(about.objectName(), "100");
    EXPECT_EQ(about.windowTitle(), "About Panel Studio");
    auto* version = about.findChild<QLabel*>("1217");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Panel Studio\n V2.C6m");

    // Empty tel, fax and web: only the licence line.
    auto* owner = about.findChild<QLabel*>("1218");
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->text().isEmpty());
    EXPECT_FALSE(owner->text().contains('\n'));

    // Fax is not given, so its line is left out altogether and three lines remain. A second dialog
    // is created to pick up the new file.
    WriteCustom("[option]\nTel=+1 555 0100\nWeb=panels.test\nLicense=ACME Works\n");
    CAboutDlg again;
    EXPECT_EQ(again.findChild<QLabel*>("1218")->text(), "Tel: +1 555 0100\nWeb: panels.test\nACME Works");
}

} // namespace
