#pragma once

#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "model/UnitValue.h"

#include "support/ActionValues.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Helpers of the action record tests: download records (16-bit values by
// default), byte strings, bindings to a child, and the checks every action
// kind runs from a table of cases.
namespace actiontest {

using namespace recordbytes;

// Where the fields start after a head that carries one child.
constexpr size_t kHeadWithChild = 12;
// A binding to property 0 of the first child, in the download form.
inline const Bytes kBound0 = {0x02, 0x01, 0x00, 0x00};

// A no-operation child whose properties a link may name. A NOP has none,
// and a link to a property its source lacks is dropped when a record is
// read or written; this one has kCount 32-bit number properties and the
// NOP's record (its key alone), and MakeLinkable makes it for that key.
class CLinkableNop : public CUnitNop
{
public:
    static constexpr int kCount = 64;
    int GetPropertyCount() const override { return kCount; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override
    {
        if (index < 0 || index >= kCount)
            return false;
        if (valueField)
            *valueField = &m_values[index];
        if (binding)
            *binding = &m_bindings[index];
        return true;
    }
    int GetPropertyIndex(const void* valueField) const override
    {
        for (int i = 0; i < kCount; ++i)
            if (valueField == &m_values[i])
                return i;
        return 0xFF;
    }
    bool IsIntProperty(int index) override { return index >= 0 && index < kCount; }

private:
    int32_t m_values[kCount] = {};
    CUnitBinding m_bindings[kCount];
};

// The factory of records whose bindings name properties of such children.
inline std::unique_ptr<CUnit> MakeLinkable(uint32_t key)
{
    if (key == CUnitNop::kTypeKey)
        return std::make_unique<CLinkableNop>();
    return NewUnit(key);
}

// Binds `b` to property `index` of a new no-operation child of `unit`.
inline void BindToChild(CUnit& unit, CUnitBinding& b, int index)
{
    CUnit* nop = unit.AddSubUnit(std::make_unique<CLinkableNop>());
    b.SetSource(nop);
    b.SetPropertyIndex(index);
}

// The factory makes every key, and the unit says its own key.
inline void ExpectFactoryMakes(std::initializer_list<uint32_t> keys)
{
    for (uint32_t key : keys) {
        auto unit = CreateUnitByKey(key);
        ASSERT_TRUE(unit) << key;
        EXPECT_EQ(unit->GetTypeKey(), key);
    }
}

// A whole download record, on a panel with `coordBits`-bit values.
struct SDownloadCase
{
    const char* what;
    CUnit* unit;
    Bytes expect;
    int coordBits = 16;
};

inline void ExpectDownloads(std::initializer_list<SDownloadCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int counted = 0;
        const Bytes bytes = Download(*c.unit, c.coordBits, &counted);
        EXPECT_EQ(bytes, c.expect);
        EXPECT_EQ(counted, int(bytes.size()));
    }
}

// A record whose head carries one child: its flag and the fields after the
// head.
struct SBoundCase
{
    const char* what;
    CUnit* unit;
    uint8_t flag;
    Bytes fields;
};

inline void ExpectBoundFields(std::initializer_list<SBoundCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int counted = 0;
        const Bytes bytes = Download(*c.unit, &counted);
        ASSERT_EQ(bytes.size(), kHeadWithChild + c.fields.size());
        EXPECT_EQ(counted, int(bytes.size()));
        EXPECT_EQ(bytes[1], c.flag);
        EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.end()), c.fields);
    }
}

// Each unit's project record reads back as the same kind, of the announced
// size, writes the same bytes again, and every cut of it is refused.
inline void ExpectRecordsRoundTrip(std::initializer_list<CUnit*> units)
{
    for (CUnit* unit : units) {
        SCOPED_TRACE(unit->GetTypeKey());
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        auto copy = CUnitRecord::FromBytes(bytes, MakeLinkable, &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->GetTypeKey(), unit->GetTypeKey());
        EXPECT_EQ(copy->GetSaveSize(), int(bytes.size()));
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        for (size_t cut = 4; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), MakeLinkable)) << cut;
    }
}

// A property's value on the PC: its type code and, for a value the PC
// knows, its bits.
struct SValueCase
{
    int index;
    int code;
    uint32_t bits;
};

inline void ExpectPropertyValues(CUnit& unit, std::initializer_list<SValueCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CUnitValue v = unit.GetPropertyValue(c.index);
        EXPECT_EQ(v.Code(), c.code);
        if (c.code != VT_RUNTIME && c.code != VT_MISSING && c.code != VT_NONE) {
            EXPECT_EQ(v.Bits32(), c.bits);
        }
    }
}

// The editor kinds of the unit's listed properties.
inline std::vector<int> PropertyKinds(CUnit& unit)
{
    std::vector<std::string> names;
    std::vector<int> kinds;
    unit.ListProperties(names, kinds);
    return kinds;
}

} // namespace actiontest
