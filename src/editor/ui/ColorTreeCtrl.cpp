/*
 * Colours the text of tree items by the class they belong to. Each class is one vector with the
 * colour in slot 0 and item addresses, cast to integers, behind it; the delegate asks the tree for
 * the colour whenever it prepares an item for drawing. A class needs its colour first, because the
 * item calls do nothing on an empty class.
 */
#include "editor/ui/ColorTreeCtrl.h"

#include <QStyledItemDelegate>

#include <algorithm>

namespace {

class CClassColorDelegate final : public QStyledItemDelegate
{
public:
    explicit CClassColorDelegate(CColorTreeCtrl* tree)
        : QStyledItemDelegate(tree),
          m_tree(tree)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return;
        if (const auto color = m_tree->ItemClassColor(m_tree->itemFromIndex(index))) {
            const uint32_t c = *color;
            option->palette.setColor(QPalette::Text, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    }

private:
    CColorTreeCtrl* m_tree;
};

} // namespace

CColorTreeCtrl::CColorTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new CClassColorDelegate(this));
}

void CColorTreeCtrl::AddClassValue(int cls, uint32_t value)
{
    if (cls >= 0 && cls < kClasses)
        m_classes[size_t(cls)].push_back(value);
    viewport()->update();
}

void CColorTreeCtrl::ClearClass(int cls)
{
    if (cls < 0 || cls >= kClasses || m_classes[size_t(cls)].empty())
        return;
    // Slot 0, the colour, stays. The empty check above matters here: resizing an empty vector to 1
    // would make up a colour of 0.
    m_classes[size_t(cls)].resize(1);
    viewport()->update();
}

void CColorTreeCtrl::AddClassItem(int cls, QTreeWidgetItem* item)
{
    if (cls < 0 || cls >= kClasses || m_classes[size_t(cls)].empty())
        return;
    // Duplicates are not filtered, so an item added twice has to be removed twice.
    m_classes[size_t(cls)].push_back(reinterpret_cast<uintptr_t>(item));
    viewport()->update();
}

void CColorTreeCtrl::RemoveClassItem(int cls, QTreeWidgetItem* item)
{
    if (cls < 0 || cls >= kClasses || m_classes[size_t(cls)].empty())
        return;
    std::vector<uintptr_t>& values = m_classes[size_t(cls)];
    // The search starts behind slot 0, so a colour that happens to equal an address is not erased.
    const auto it = std::find(values.begin() + 1, values.end(), reinterpret_cast<uintptr_t>(item));
    if (it != values.end())
        values.erase(it);
    viewport()->update();
}

std::optional<uint32_t> CColorTreeCtrl::ItemClassColor(const QTreeWidgetItem* item) const
{
    std::optional<uint32_t> color;
    const auto key = reinterpret_cast<uintptr_t>(item);
    // The loop does not stop at a match: an item in classes 0 and 2 ends with the colour of class
    // 2.
    for (const auto& values : m_classes)
        if (values.size() > 1 && std::find(values.begin() + 1, values.end(), key) != values.end())
            color = static_cast<uint32_t>(values.front());
    return color;
}
