/*
 * Shows one picture window at a time and takes it down again on a timer or on input.
 * EnableSplashScreen has to come before ShowSplashScreen, which creates the window and records it
 * in s_splashWnd. PreTranslateAppMessage works through that pointer, and both it and the timer end
 * in HideSplashScreen.
 */
#include "app/ui/SplashWnd.h"

#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/RegularFile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <cassert>
#include <vector>

bool CSplashWnd::s_showSplash = false;
CSplashWnd* CSplashWnd::s_splashWnd = nullptr;

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("SplashWnd");
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd()
{
    assert(s_splashWnd == this || s_splashWnd == nullptr);
    // This also covers a window deleted by its parent without HideSplashScreen, which would
    // otherwise leave the pointer dangling.
    if (s_splashWnd == this)
        s_splashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(bool enable)
{
    s_showSplash = enable;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!s_showSplash || s_splashWnd)
        return;
    auto* splash = new CSplashWnd(parent);
    // The window is recorded only once Create has succeeded. After a failure the flag stays set,
    // so a later call tries again.
    if (!splash->Create(parent)) {
        delete splash;
        return;
    }
    s_splashWnd = splash;
    // Shown once per run.
    s_showSplash = false;
}

bool CSplashWnd::Create(QWidget* parent)
{
    // A pipe in the picture's place is named and skipped, never waited on.
    constexpr size_t kLargestPicture = size_t(64) << 20;
    const CHostPath::SResult found = CHostPath::Find(CAppFolders::ProgramDir(), "logo.bmp");
    std::vector<uint8_t> bytes;
    // A missing file, a failed read or data that is no picture ends here, before anything is
    // shown.
    if (!found.Ok() || !CRegularFile::ReadOwn(found.path, kLargestPicture, bytes)
        || !m_bitmap.loadFromData(bytes.data(), uint(bytes.size())) || m_bitmap.isNull())
        return false;
    resize(m_bitmap.deviceIndependentSize().toSize());

    QRect around;
    if (parent && parent->isVisible())
        around = parent->frameGeometry();
    else if (const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // rect().center() is the offset from the window's corner to its middle: for a 300 x 200
    // picture and a centre of (500, 400), the corner goes to (351, 301).
    if (around.isValid())
        move(around.center() - rect().center());

    show();
    raise();
    m_timer = startTimer(kShowMs);
    return true;
}

void CSplashWnd::HideSplashScreen()
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    // Cleared before close(), because the deletion may come later from the event loop, and input
    // arriving until then must pass through.
    if (s_splashWnd == this)
        s_splashWnd = nullptr;
    close(); // deletes the object (WA_DeleteOnClose)
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    if (!s_splashWnd || !event)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Qt asks whether a key is a shortcut before it delivers the key
        // press: taking the question keeps the shortcut from firing, and the
        // key press that follows hides the splash.
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        s_splashWnd->HideSplashScreen();
        return true;
    default:
        return false;
    }
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        HideSplashScreen();
}
