#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class CUnit;
class CUnitItem;

// Where one property of a unit takes its value from: a variable unit, another
// unit's property (kind 1) or another unit's named item (kind 0). A binding
// only refers to units; it never owns them. When both a variable and a source
// are set, the variable wins.
//
// Every property of every unit has a binding and few are linked to another
// unit, so an unlinked binding takes one pointer, its variable; the first time
// a link detail differs from its default the binding makes a small record
// (variable, source, kind, property index, item) and points at that instead.
// A copy copies the record.
struct CUnitBinding
{
private:
    struct SLink
    {
        CUnit* variable = nullptr;
        CUnit* source = nullptr;
        CUnitItem* item = nullptr;
        int kind = 1;
        int propertyIndex = -1;
    };

public:
    // The variable unit the property is bound to, read and assigned as a
    // CUnit*. It holds the binding's one pointer: the variable, or (its
    // lowest bit set; units are never at odd addresses) the link record.
    class CVariable
    {
    public:
        CVariable() = default;
        CVariable(const CVariable& other)
            : m_bits(other.HasLink() ? Tagged(new SLink(*other.Link())) : other.m_bits)
        {
        }
        // The moved-from binding keeps its variable, not its link record.
        CVariable(CVariable&& other) noexcept : m_bits(other.m_bits) { other.m_bits = other.Plain(); }
        CVariable& operator=(const CVariable& other)
        {
            if (this != &other) {
                CVariable copy(other);
                std::swap(m_bits, copy.m_bits);
            }
            return *this;
        }
        CVariable& operator=(CVariable&& other) noexcept
        {
            if (this != &other) {
                Drop();
                m_bits = other.m_bits;
                other.m_bits = other.Plain();
            }
            return *this;
        }
        ~CVariable() { Drop(); }

        CVariable& operator=(CUnit* unit)
        {
            if (HasLink())
                Link()->variable = unit;
            else
                m_bits = reinterpret_cast<uintptr_t>(unit);
            return *this;
        }
        CUnit* Get() const { return HasLink() ? Link()->variable : reinterpret_cast<CUnit*>(m_bits); }
        operator CUnit*() const { return Get(); }
        CUnit* operator->() const { return Get(); }
        CUnit& operator*() const { return *Get(); }

    private:
        friend struct CUnitBinding;
        static constexpr uintptr_t kLink = 1;
        static uintptr_t Tagged(SLink* link) { return reinterpret_cast<uintptr_t>(link) | kLink; }
        bool HasLink() const { return (m_bits & kLink) != 0; }
        SLink* Link() const { return reinterpret_cast<SLink*>(m_bits & ~kLink); }
        // The bits of the variable alone.
        uintptr_t Plain() const { return reinterpret_cast<uintptr_t>(Get()); }
        void Drop()
        {
            if (HasLink())
                delete Link();
            m_bits = 0;
        }
        SLink& MakeLink()
        {
            if (!HasLink())
                m_bits = Tagged(new SLink{reinterpret_cast<CUnit*>(m_bits)});
            return *Link();
        }

        uintptr_t m_bits = 0;
    };

    CVariable variable;

    // Unit whose property or named item is followed.
    CUnit* Source() const { return variable.HasLink() ? variable.Link()->source : nullptr; }
    // 1: property `PropertyIndex()` of the source; 0: named item `Item()`.
    int Kind() const { return variable.HasLink() ? variable.Link()->kind : 1; }
    int PropertyIndex() const { return variable.HasLink() ? variable.Link()->propertyIndex : -1; }
    // A position in the source's item table (kind 0).
    CUnitItem* Item() const { return variable.HasLink() ? variable.Link()->item : nullptr; }

    void SetSource(CUnit* source)
    {
        if (source || variable.HasLink())
            variable.MakeLink().source = source;
    }
    void SetKind(int kind)
    {
        if (kind != 1 || variable.HasLink())
            variable.MakeLink().kind = kind;
    }
    void SetPropertyIndex(int index)
    {
        if (index != -1 || variable.HasLink())
            variable.MakeLink().propertyIndex = index;
    }
    void SetItem(CUnitItem* item)
    {
        if (item || variable.HasLink())
            variable.MakeLink().item = item;
    }
    // Whether a link record has been made (a link detail was set).
    bool HasLinkRecord() const { return variable.HasLink(); }

    bool IsBound() const { return variable.Get() != nullptr || Source() != nullptr; }
    bool IsEmpty() const { return !IsBound(); }
    // Empties the binding: neither variable nor source (the link details stay,
    // as they do when the editor unbinds).
    void Clear()
    {
        variable = nullptr;
        SetSource(nullptr);
    }
};
