/*
 * Supplies two stub units whose drawing does nothing, for tests that look at properties. ColorUnit
 * adds three integer properties behind the four of the base geometry, and VarUnit has none.
 * PropertyForward builds a reference to one field of a unit, which GetPropertyIndex can turn back
 * into an index.
 */
#pragma once

// Units for the editor dialog tests: a unit with two colour properties and
// one plain property beside the base geometry, and a variable unit.

#include "model/Unit.h"

#include <cstring>
#include <string>
#include <vector>

namespace edunits {

class ColorUnit : public CUnit
{
public:
    explicit ColorUnit(std::string type = "Lamp", int32_t fill = 0xFF, int32_t line = 0)
        : m_fill(fill)
        , m_line(line)
        , m_type(std::move(type))
    {
    }

    int32_t m_fill;
    int32_t m_line;
    int32_t m_size = 3;
    CUnitBinding m_bindFill, m_bindLine, m_bindSize;

private:
    std::string m_type;

public:

    int GetPropertyCount() const override { return 7; }
    uint32_t GetTypeKey() const override { return 5100; }
    std::string GetTypeName() const override { return m_type; }
    void Draw(CDC*, bool) override {}
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override
    {
        // The second number is the kind: 0 for the two colours, 1 for the rest.
        const std::pair<const char*, int> props[] = {{"X", 1}, {"Y", 1}, {"Height", 1}, {"Width", 1},
                                                     {"Fill", 0}, {"Line", 0}, {"Size", 1}};
        for (const auto& [n, k] : props) {
            names.push_back(n);
            kinds.push_back(k);
        }
    }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override
    {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        switch (index) {
        case 4: field = &m_fill; b = &m_bindFill; break;
        case 5: field = &m_line; b = &m_bindLine; break;
        case 6: field = &m_size; b = &m_bindSize; break;
        default: return CUnit::GetProperty(index, valueField, binding);
        }
        // Either output may be null when the caller wants just the other one.
        if (valueField)
            *valueField = field;
        if (binding)
            *binding = b;
        return true;
    }
    bool IsIntProperty(int index) override { return (index >= 4 && index <= 6) || CUnit::IsIntProperty(index); }
    int GetPropertyIndex(const void* valueField) const override
    {
        // Matches by address, the reverse of GetProperty: &m_line gives 5, and GetProperty(5)
        // gives &m_line.
        if (valueField == &m_fill)
            return 4;
        if (valueField == &m_line)
            return 5;
        if (valueField == &m_size)
            return 6;
        return CUnit::GetPropertyIndex(valueField);
    }
};

class VarUnit : public CUnit
{
public:
    int GetPropertyCount() const override { return 0; }
    bool GetProperty(int, void**, CUnitBinding**) override { return false; }
    int GetPropertyIndex(const void*) const override { return -1; }
    uint32_t GetTypeKey() const override { return 5101; }
    void ListProperties(std::vector<std::string>&, std::vector<int>&) const override {}
    std::string GetTypeName() const override { return "Var"; }
    void Draw(CDC*, bool) override {}
};

// Stores both pointers as they are, so the unit must outlive the reference.
inline CUnitRef PropertyForward(CUnit* unit, void* field)
{
    CUnitRef r;
    r.kind = 1;
    r.unit = unit;
    r.valueField = field;
    return r;
}

} // namespace edunits
