#include "platform/ui/StatusPane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Room on either side of the text, as a status bar pane has it.
constexpr int kPadding = 4;

} // namespace

CStatusPane::CStatusPane(QWidget* parent, int nominalWidth)
    : QLabel(parent), m_nominalWidth(nominalWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int CStatusPane::WidthFor(const QFont& font, const QString& text)
{
    // The text's width rounded up to whole pixels (rounded to the nearest,
    // as QFontMetrics gives it, it can be a fraction short of the text).
    return text.isEmpty() ? 0 : static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 2 * kPadding;
}

int CStatusPane::TextWidth() const
{
    return WidthFor(font(), text());
}

QSize CStatusPane::sizeHint() const
{
    return {std::max(m_nominalWidth, TextWidth()), QLabel::sizeHint().height()};
}

QSize CStatusPane::minimumSizeHint() const
{
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("MMM\u2026")) + 2 * kPadding;
    return {std::min(sizeHint().width(), least), QLabel::minimumSizeHint().height()};
}

bool CStatusPane::TextElided() const
{
    return TextWidth() > contentsRect().width();
}

void CStatusPane::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (clicked)
        clicked();
}

void CStatusPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    // Cut only what does not fit (elidedText's own measure is finer than
    // whole pixels and would cut a text that fits to the pixel).
    const QString shown = TextElided() ? fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, area.width()))
                                       : text();
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
