#pragma once

#include <QIcon>
#include <QMdiSubWindow>

#include <functional>
#include <memory>

class CPicDoc;
class CPicView;

// The window of one open screen inside the main window: it holds the
// screen's view and owns its document, which goes when the window closes.
class CChildFrame final : public QMdiSubWindow
{
public:
    CChildFrame(std::unique_ptr<CPicDoc> doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CPicDoc* Document() const { return m_doc.get(); }
    CPicView* View() const { return m_view; }
    void SetView(CPicView* view);
    // The icon of a screen window (the platform's default would be the
    // toolkit's logo).
    static QIcon ScreenIcon();

    // Told after the window is gone (the template switches the menu back
    // when it was the last one).
    std::function<void()> closed;

private:
    std::unique_ptr<CPicDoc> m_doc;
    CPicView* m_view = nullptr;
};
