#include "platform/ui/StatusPane.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// Room on either side of the text, as a status bar pane has it.
constexpr int kPadding = 4;

} // namespace

CStatusPane::CStatusPane(QWidget* parent, int nominalWidth)
    : QLabel(parent), m_nominalWidth(nominalWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int CStatusPane::WidthFor(const QFontMetrics& metrics, const QString& text)
{
    return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 2 * kPadding;
}

int CStatusPane::TextWidth() const
{
    return WidthFor(fontMetrics(), text());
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

void CStatusPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, area.width()));
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
