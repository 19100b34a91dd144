/*
 * Offers gradient styles as a combo whose row number is the style number. The delegate paints the
 * list entries and paintEvent the closed field, both through the static DrawStyle, so the two look
 * the same. The entries carry no text or data, and reordering the rows or the stop table would
 * change what a stored style number means.
 */
#include "editor/ui/LinearCombobox.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

class CGradientDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CLinearCombobox::DrawStyle(*painter, option.rect, index.row());
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setBrush(Qt::NoBrush);
        const Qt::PenStyle style = selected ? Qt::SolidLine : Qt::DashDotLine;
        if (selected) {
            painter->setPen(QPen(Qt::black, 1.0, style));
            // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the
            // black frame is shrunk by one to stay inside the entry. The white frame inside it
            // keeps the selection visible on dark gradients.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->setPen(QPen(Qt::white, 1.0, style));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), CLinearCombobox::kItemHeight);
    }
};

} // namespace

CLinearCombobox::CLinearCombobox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new CGradientDelegate(this));
    for (int i = 0; i < kStyles; ++i)
        addItem(QString());
}

void CLinearCombobox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no entry chosen the index is -1, and DrawStyle leaves the field empty.
    DrawStyle(painter, field.adjusted(1, 1, -1, -1), currentIndex());
}

void CLinearCombobox::DrawStyle(QPainter& painter, const QRect& r, int style)
{
    if (style < 0 || style >= kStyles)
        return;
    // The corners use x plus width because QRect's own right edge is one less: for x 0 and width
    // 100 the gradient ends at 100, not 99.
    const QPointF tl = r.topLeft(), tr(r.x() + r.width(), r.y()), bl(r.x(), r.y() + r.height()),
                  br(r.x() + r.width(), r.y() + r.height());
    struct Stop
    {
        QPointF from, to;
        bool startWhite;
        bool band; // black-white-black (or the reverse) with white in the middle
    };
    const Stop stops[kStyles] = {
        {tl, tr, false, false}, {tl, tr, true, false}, {tl, bl, false, false}, {tl, bl, true, false},
        {tl, br, false, false}, {tr, bl, false, false}, {tr, bl, true, false}, {tl, br, true, false},
        {tl, tr, false, true},  {tl, tr, true, true},   {tl, bl, false, true},  {tl, bl, true, true},
    };
    // Style 1 runs left to right from white to black; style 9 takes the same way from white
    // through black at the middle back to white.
    const Stop& s = stops[style];
    QLinearGradient gradient(s.from, s.to);
    const QColor first = s.startWhite ? Qt::white : Qt::black;
    const QColor second = s.startWhite ? Qt::black : Qt::white;
    gradient.setColorAt(0.0, first);
    if (s.band) {
        gradient.setColorAt(0.5, second);
        gradient.setColorAt(1.0, first);
    } else {
        gradient.setColorAt(1.0, second);
    }
    painter.fillRect(r, gradient);
}
