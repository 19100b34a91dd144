/*
 * Keeps a line width as each entry's user data and lets a delegate paint that width as a dashed
 * line in place of the entry's text.
 */
#include "editor/ui/LineComboBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class CLineDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        // Qt draws a pen of width 0 one pixel wide.
        painter->setPen(QPen(Qt::black, index.data(Qt::UserRole).toInt(), Qt::DashLine));
        const int y = option.rect.y() + option.rect.height() / 2;
        painter->drawLine(option.rect.x(), y, option.rect.x() + option.rect.width(), y);
        painter->restore();
    }
};

} // namespace

CLineComboBox::CLineComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new CLineDelegate(this));
    // The activated signal comes from a user's choice, so setting the index from code does not
    // move the focus.
    connect(this, &QComboBox::activated, this, [this] {
        if (QWidget* next = nextInFocusChain(); next && next != this)
            next->setFocus(Qt::TabFocusReason);
    });
}

void CLineComboBox::AddLine(int width) { addItem(QString("item%1").arg(count()), width); }
