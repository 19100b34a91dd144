#pragma once

#include <QPlainTextEdit>

#include <functional>

// The code box of the C-code action page: it tells its owner the caret's
// line (0-based) whenever the mouse moves over it and after every key, so
// that the page can show the line number.
class CCodeEdit final : public QPlainTextEdit
{
public:
    explicit CCodeEdit(QWidget* parent = nullptr);

    int CaretLine() const;
    // The owner's line display.
    std::function<void(int line)> lineChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Report();
};
