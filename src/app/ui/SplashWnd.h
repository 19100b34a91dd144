#pragma once

#include <QPixmap>
#include <QWidget>

class QEvent;

// The start-up picture: "logo.bmp" of the program folder in a borderless
// window centred over the main frame, for one second or until the first key
// or mouse-button press, which it swallows. Shown at most once per run and
// only when the command line allowed it.
class CSplashWnd final : public QWidget
{
public:
    static void EnableSplashScreen(bool enable);
    // Does nothing when disabled or already shown; no picture, no window.
    static void ShowSplashScreen(QWidget* parent);
    // Offered every event of the application first: a key or mouse-button
    // press while the splash is up hides it and is consumed (true).
    static bool PreTranslateAppMessage(QEvent* event);
    static CSplashWnd* Current() { return s_splashWnd; }

    // Closes the window; the object deletes itself once the window is gone.
    void HideSplashScreen();

    ~CSplashWnd() override;

    static constexpr int kShowMs = 1000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    bool Create(QWidget* parent);

    QPixmap m_bitmap;
    int m_timer = 0;

    static bool s_showSplash;
    static CSplashWnd* s_splashWnd;
};
