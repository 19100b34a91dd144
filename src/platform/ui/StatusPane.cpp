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
    int least = fontMetrics().horizontalAdvance(QStringLiteral("MMM\u2026")) + 2 * kPadding;
    if (text().contains(m_elidable) && !m_elidable.isEmpty())
        least = std::max(least, WidthFor(font(), WithPath(QStringLiteral("\u2026/") + FileName())));
    return {std::min(sizeHint().width(), least), QLabel::minimumSizeHint().height()};
}

void CStatusPane::SetElidablePart(const QString& part)
{
    m_elidable = part;
    updateGeometry();
    update();
}

QString CStatusPane::WithPath(const QString& path) const
{
    QString whole = text();
    const qsizetype at = whole.indexOf(m_elidable);
    return at < 0 ? whole : whole.replace(at, m_elidable.size(), path);
}

QString CStatusPane::FileName() const
{
    return m_elidable.mid(m_elidable.lastIndexOf('/') + 1);
}

bool CStatusPane::TextElided() const
{
    return TextWidth() > contentsRect().width();
}

QString CStatusPane::ShownText() const
{
    // Only a text that does not fit is shortened (elidedText's own measure is
    // finer than whole pixels and would cut a text that fits to the pixel).
    if (!TextElided())
        return text();
    const int room = std::max(0, contentsRect().width() - 2 * kPadding);
    const QFontMetrics metrics = fontMetrics();
    QString shown = text();
    if (!m_elidable.isEmpty() && shown.contains(m_elidable)) {
        const QString name = FileName();
        const QString folder = m_elidable.left(m_elidable.size() - name.size());
        const auto fits = [&](const QString& path) { return WidthFor(font(), WithPath(path)) - 2 * kPadding <= room; };
        // The folder in the room the rest leaves it (the parts' widths do not
        // add up to the pixel: a few pixels less where the whole comes out a
        // little wide), else "…/" and the name, else the name cut in its middle.
        const int folderRoom = room - (WidthFor(font(), WithPath(name)) - 2 * kPadding);
        for (int slack = 0; slack <= 8; slack += 2) {
            const QString cut = metrics.elidedText(folder, Qt::ElideMiddle, folderRoom - slack);
            if (cut.size() > 1 && fits(cut + name))
                return WithPath(cut + name);
        }
        const QString bare = folder.isEmpty() ? name : QStringLiteral("\u2026/") + name;
        if (fits(bare))
            return WithPath(bare);
        const int nameRoom = room - (WidthFor(font(), WithPath(QString())) - 2 * kPadding);
        shown = WithPath(metrics.elidedText(name, Qt::ElideMiddle, std::max(0, nameRoom)));
    }
    // A pane too narrow for the rest as well loses the end.
    return metrics.elidedText(shown, Qt::ElideRight, room);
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
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
