#pragma once

#include <memory>

class CUnit;
class CUnitItem;

// Where one property of a unit takes its value from: a variable unit, another
// unit's property (kind 1) or another unit's named item (kind 0). A binding
// only refers to units; it never owns them. When both a variable and a source
// are set, the variable wins.
//
// Every property of every unit has a binding and few are linked to another
// unit, so a binding holds its variable and keeps the link (source, kind,
// property index, item) in a small record made the first time a link detail
// differs from its default: an unlinked binding takes two pointers. A copy
// copies the link record.
struct CUnitBinding
{
    CUnit* variable = nullptr;   // variable unit the property is bound to

    CUnitBinding() = default;
    CUnitBinding(const CUnitBinding& other)
        : variable(other.variable), m_link(other.m_link ? std::make_unique<SLink>(*other.m_link) : nullptr)
    {
    }
    CUnitBinding& operator=(const CUnitBinding& other)
    {
        variable = other.variable;
        if (!other.m_link)
            m_link.reset();
        else if (m_link)
            *m_link = *other.m_link;
        else
            m_link = std::make_unique<SLink>(*other.m_link);
        return *this;
    }
    CUnitBinding(CUnitBinding&&) noexcept = default;
    CUnitBinding& operator=(CUnitBinding&&) noexcept = default;
    ~CUnitBinding() = default;

    // Unit whose property or named item is followed.
    CUnit* Source() const { return m_link ? m_link->source : nullptr; }
    // 1: property `PropertyIndex()` of the source; 0: named item `Item()`.
    int Kind() const { return m_link ? m_link->kind : 1; }
    int PropertyIndex() const { return m_link ? m_link->propertyIndex : -1; }
    // A position in the source's item table (kind 0).
    CUnitItem* Item() const { return m_link ? m_link->item : nullptr; }

    void SetSource(CUnit* source)
    {
        if (source || m_link)
            Link().source = source;
    }
    void SetKind(int kind)
    {
        if (kind != 1 || m_link)
            Link().kind = kind;
    }
    void SetPropertyIndex(int index)
    {
        if (index != -1 || m_link)
            Link().propertyIndex = index;
    }
    void SetItem(CUnitItem* item)
    {
        if (item || m_link)
            Link().item = item;
    }
    // Whether a link record has been made (a link detail was set).
    bool HasLinkRecord() const { return m_link != nullptr; }

    bool IsBound() const { return variable != nullptr || Source() != nullptr; }
    bool IsEmpty() const { return !IsBound(); }
    // Empties the binding: neither variable nor source (the link details stay,
    // as they do when the editor unbinds).
    void Clear()
    {
        variable = nullptr;
        SetSource(nullptr);
    }

private:
    struct SLink
    {
        CUnit* source = nullptr;
        CUnitItem* item = nullptr;
        int kind = 1;
        int propertyIndex = -1;
    };
    SLink& Link()
    {
        if (!m_link)
            m_link = std::make_unique<SLink>();
        return *m_link;
    }
    std::unique_ptr<SLink> m_link;
};
