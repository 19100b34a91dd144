#pragma once

#include <QTreeWidget>

class CTreeNode;

// The tree control of the project tree bar ("123"): selects the item under
// the right button before the context menu, opens a screen on a click,
// shows its properties on a double click, and tells the main frame while it
// has the keyboard focus (bit value 2 of the focus owner), so that copy and
// cut go to the tree. Every item's data is its tree node.
class CMyTree final : public QTreeWidget
{
public:
    explicit CMyTree(QWidget* parent = nullptr);

    // The first direct child of `parent` whose data is `node`, or null.
    QTreeWidgetItem* FindItemByData(const void* node, QTreeWidgetItem* parent) const;

    static CTreeNode* NodeOf(const QTreeWidgetItem* item);
    static void SetNode(QTreeWidgetItem* item, const void* node);

    // Images of the tree by index: 0 project, 1 the four folders, 2 unused,
    // 3 a folder node, 4 a screen or window, 5 macro folder, 6 common code,
    // 7 macro function.
    static QIcon Image(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static QIcon Draw(int index);
};
