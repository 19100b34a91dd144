/*
 * Ties each tree item to a node by keeping the node's address in the item's data, where NodeOf
 * reads it back and FindItemByData compares it. The icons are painted in code at the first request
 * and shared afterwards. The mouse and focus handlers keep the current item and one bit of the
 * shared g_FocusOwner in step with what the user does.
 */
#include "app/ui/MyTree.h"

#include "app/ShellState.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace {

// Lies above Qt::UserRole, so the address can't collide with the roles Qt uses for an item's text
// and icon.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

CMyTree::CMyTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName("123");
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// Looks one level deep; a null `parent` means the top-level items. Only addresses are compared, so
// `node` is not dereferenced, and a null `node` matches the first item that has no node set.
QTreeWidgetItem* CMyTree::FindItemByData(const void* node, QTreeWidgetItem* parent) const
{
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : topLevelItem(i);
        if (NodeOf(item) == node)
            return item;
    }
    return nullptr;
}

CTreeNode* CMyTree::NodeOf(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    return static_cast<CTreeNode*>(item->data(0, kNodeRole).value<void*>());
}

void CMyTree::SetNode(QTreeWidgetItem* item, const void* node)
{
    // The item holds a bare address and doesn't own the node. NodeOf casts it straight back to
    // CTreeNode*, so the address passed here must come from such a pointer.
    item->setData(0, kNodeRole, QVariant::fromValue(const_cast<void*>(node)));
}

QIcon CMyTree::Image(int index)
{
    // Drawn once per index: a project's tree has an item per screen. Kept to
    // the end of the program (the pictures outlive no application object
    // that way: they are never freed).
    constexpr int kImages = 8;
    static auto* const made = new std::array<QIcon, kImages>();
    // Indexes outside 0 to 7 bypass the cache and get a fresh, fully transparent picture from Draw
    // each time.
    if (index >= 0 && index < kImages) {
        QIcon& icon = (*made)[size_t(index)];
        if (icon.isNull())
            icon = Draw(index);
        return icon;
    }
    return Draw(index);
}

QIcon CMyTree::Draw(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: // project: a panel
        p.setBrush(QColor(70, 76, 86));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 2, 14, 12), 2, 2);
        p.setBrush(QColor(110, 190, 240));
        p.drawRect(QRectF(3, 4, 10, 7));
        break;
    case 1:
    case 3: // folders
        p.setPen(QColor(150, 110, 30));
        p.setBrush(index == 1 ? QColor(236, 196, 80) : QColor(246, 220, 140));
        // With a one-pixel pen and antialiasing, the .5 coordinates put the outline on pixel
        // centres; whole numbers would blur it over two pixels.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 6, 2));
        break;
    case 4: // screen or window
        p.setPen(QColor(40, 48, 60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(40, 110, 200));
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        break;
    case 5:
    case 6:
    case 7: // macros
        p.setPen(QColor(40, 48, 60));
        p.setBrush(index == 5 ? QColor(236, 196, 80) : index == 6 ? QColor(200, 230, 200) : QColor(220, 220, 250));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.drawText(QRectF(2, 1, 12, 14), Qt::AlignCenter, index == 7 ? "f" : "C");
        break;
    default:
        break;
    }
    p.end();
    return QIcon(pixmap);
}

void CMyTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The context menu that follows belongs to the item under the cursor.
        setFocus(Qt::MouseFocusReason);
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        // A press on empty space leaves no current item, so a menu command can't act on the one
        // chosen before.
        if (item)
            setCurrentItem(item);
        else
            clearSelection(), setCurrentItem(nullptr);
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CMyTree::focusInEvent(QFocusEvent* event)
{
    // Only the bit of value 2 is set here and cleared in focusOutEvent; the other bits of the
    // shared value stay as they are.
    ShellState().g_FocusOwner |= 2;
    QTreeWidget::focusInEvent(event);
}

void CMyTree::focusOutEvent(QFocusEvent* event)
{
    // An open menu's commands still go to the tree.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason)
        ShellState().g_FocusOwner &= ~2;
    QTreeWidget::focusOutEvent(event);
}
