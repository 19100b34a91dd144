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
    // A file's path in the text, which gives way first where the text does
    // not fit: its folder is shortened in the middle, down to "…/" and the
    // file's name, so that what comes after it (the reason a save failed)
    // stays whole. The pane then asks for the room the text takes with the
    // name alone, before the other panes of its bar. Empty: the end of the
    // text is cut.
    void SetElidablePart(const QString& part);
    // The text as the pane draws it at its present width.
    QString ShownText() const;
    // Called when the pane is clicked (a pane that can be dismissed).
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The text with the path given as `path`.
    QString WithPath(const QString& path) const;
    // The path's last part, its file's name.
    QString FileName() const;

    int m_nominalWidth = 0;
    QString m_elidable;
};
