/*
 * Keeps a packed colour beside the text of each list entry and paints both through a delegate that
 * the constructor installs. Adding an entry stores the colour under a role of its own, painting
 * reads it back through the model index, and two static helpers fix where swatch and text go.
 */
#include "editor/ui/ColorListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kColorRole = Qt::UserRole + 1;

// Red is the low byte and blue the third: 0x00FF8000 gives red 0, green 128, blue 255. The top
// byte is ignored.
QColor FromColorRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The swatch on the left, the text 20 pixels in; selection fills only the
// text area.
class CColorItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect item = option.rect;
        const QRect text = CColorListBox::TextRect(item);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(text, selected ? palette.highlight() : palette.base());
        const bool enabled = option.state & QStyle::State_Enabled;
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : enabled ? palette.color(QPalette::Text)
                                           : palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(text.adjusted(0, 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->fillRect(CColorListBox::SwatchRect(item),
                          FromColorRef(index.data(kColorRole).toUInt()));
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's width and height, hence
            // the -1 on both.
            painter->drawRect(item.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

} // namespace

CColorListBox::CColorListBox(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new CColorItemDelegate(this));
}

int CColorListBox::AddColorItem(const QString& text, uint32_t color)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(kColorRole, color);
    return row(item);
}

uint32_t CColorListBox::ItemColor(int index) const
{
    const QListWidgetItem* entry = item(index);
    // An index without an entry gives 0, the same value as black.
    return entry ? entry->data(kColorRole).toUInt() : 0;
}

QRect CColorListBox::SwatchRect(const QRect& item)
{
    // (left - 1, top + 1) to (left + 15, bottom - 1), right and bottom outside.
    const int bottom = item.y() + item.height();
    // The two points of a QRect are both inside it, hence 14 and -2: an entry at (0, 0) that is 18
    // high gets x -1 to 14 and y 1 to 16, a swatch of 16 by 16.
    return QRect(QPoint(item.x() - 1, item.y() + 1), QPoint(item.x() + 14, bottom - 2));
}

QRect CColorListBox::TextRect(const QRect& item) { return item.adjusted(20, 0, 0, 0); }
