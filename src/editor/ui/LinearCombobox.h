#pragma once

#include <QComboBox>

class QPainter;

// The combo of gradient styles of the fill-style page: twelve entries, each
// drawn as its black and white gradient over the whole entry, 40 pixels high.
class CLinearCombobox final : public QComboBox
{
public:
    static constexpr int kItemHeight = 40;
    static constexpr int kStyles = 12;

    explicit CLinearCombobox(QWidget* parent = nullptr);

    // Draws style 0..11 over the rectangle; other numbers draw nothing.
    static void DrawStyle(QPainter& painter, const QRect& rect, int style);

protected:
    // The closed combo shows the chosen style's gradient in its field (the
    // entries have no text to show).
    void paintEvent(QPaintEvent* event) override;
};
