#pragma once

#include <QMessageBox>
#include <QSize>

class QShowEvent;
class QTextEdit;

// A message box that stays on the screen of the window it opens over. A
// text too long for the screen's free height is shown in a read-only text
// view that scrolls, and the box then takes that height: its buttons stay on
// the screen and its text can be read to the end. A box that fits is left
// as Qt makes it.
class CFittedMessageBox final : public QMessageBox
{
public:
    explicit CFittedMessageBox(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Answers whether the box was given a size of its own.
    bool FitInScreen();
    bool ScrollText();

    QTextEdit* m_view = nullptr;
    QSize m_fitted;
};
