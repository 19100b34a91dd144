#pragma once

#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A tree whose items can belong to four classes, each with its own text
// colour. A class's first value is its colour (COLORREF); the items follow.
// Items of a class are drawn in its colour unless selected (a selected item
// keeps the tree's selection colours); when an item is in several classes,
// the later class wins. The unit structure dialog marks units with it.
class CColorTreeCtrl final : public QTreeWidget
{
public:
    static constexpr int kClasses = 4;

    explicit CColorTreeCtrl(QWidget* parent = nullptr);

    // Appends a value to a class: the first one given is the class's colour.
    void AddClassValue(int cls, uint32_t value);
    // Every value of the class but its colour goes.
    void ClearClass(int cls);
    // Adds or removes an item of a class that has its colour (the first
    // occurrence is removed; an item the class does not hold changes nothing).
    void AddClassItem(int cls, QTreeWidgetItem* item);
    void RemoveClassItem(int cls, QTreeWidgetItem* item);

    // The colour an item is drawn in, when a class holds it.
    std::optional<uint32_t> ItemClassColor(const QTreeWidgetItem* item) const;
    const std::vector<uintptr_t>& ClassValues(int cls) const { return m_classes[size_t(cls)]; }

private:
    std::array<std::vector<uintptr_t>, kClasses> m_classes;
};
