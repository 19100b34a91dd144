#pragma once

#include <QLabel>

#include <functional>

// A pane of a status bar: as wide as its text when the bar has room, and
// narrower, with the end of its text cut to "...", when it has not, so that
// panes never lie over one another. `nominalWidth` is the least width it
// asks for (a pane whose text changes often keeps one width).
class CStatusPane final : public QLabel
{
public:
    explicit CStatusPane(QWidget* parent = nullptr, int nominalWidth = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the whole text takes in this pane.
    int TextWidth() const;
    // The width a pane in `font` takes to show `text` whole.
    static int WidthFor(const QFont& font, const QString& text);
    // The text does not fit and is shown cut.
    bool TextElided() const;
    // Called when the pane is clicked (a pane that can be dismissed).
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_nominalWidth = 0;
};
