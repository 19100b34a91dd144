#pragma once

// Small unit classes for the model tests: a plain unit with the base
// geometry, a variable unit whose value the test sets, a unit that logs the
// walks that reach it, and a byte builder for hand-made records.

#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "model/UnitLoadContext.h"
#include "model/UnitNop.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace testunits {

constexpr uint32_t kRectKey = 5000;
constexpr uint32_t kVarKey = 5001;
constexpr uint32_t kLogKey = 5002;

// A unit with the base geometry only, answering the type name "Rect".
class TestRect : public CUnit
{
public:
    int GetPropertyCount() const override { return 4; }
    uint32_t GetTypeKey() const override { return kRectKey; }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override
    {
        for (const char* n : {"X", "Y", "Height", "Width"}) {
            names.push_back(n);
            kinds.push_back(1);
        }
    }
    std::string GetTypeName() const override { return "Rect"; }
    void Draw(CDC*, bool) override {}
};

// A variable unit: no properties of its own, a value set by the test, and one
// class field after the base record.
class TestVar : public CUnit
{
public:
    CUnitValue value = CUnitValue::None(VT_RUNTIME);
    int32_t field = 0;

    CUnitValue GetValue() override { return value; }
    int GetPropertyCount() const override { return 0; }
    bool GetProperty(int, void**, CUnitBinding**) override { return false; }
    int GetPropertyIndex(const void*) const override { return -1; }
    uint32_t GetTypeKey() const override { return kVarKey; }
    void ListProperties(std::vector<std::string>&, std::vector<int>&) const override {}
    std::string GetTypeName() const override { return "Var"; }
    void Draw(CDC*, bool) override {}
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override
    {
        if (!CUnit::SaveToBuffer(w, ctx))
            return false;
        w.I32(field);
        return ctx.Ok();
    }
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override
    {
        if (!CUnit::LoadFromBuffer(r, ctx))
            return false;
        field = r.I32();
        return r.Ok();
    }
};

inline std::unique_ptr<CUnit> TestUnitFactory(uint32_t key)
{
    switch (key) {
    case kRectKey: return std::make_unique<TestRect>();
    case kVarKey: return std::make_unique<TestVar>();
    case CUnitNop::kTypeKey: return std::make_unique<CUnitNop>();
    default: return nullptr;
    }
}

// A test unit of the key, else the program's own unit of it.
inline std::unique_ptr<CUnit> TestOrProgramUnit(uint32_t key)
{
    if (auto u = TestUnitFactory(key))
        return u;
    return CUnitFactory::Create(key);
}

inline std::unique_ptr<CUnitItem> MakeItem(const std::string& name, int kind = 1)
{
    auto item = std::make_unique<CUnitItem>();
    item->name = name;
    item->kind = kind;
    return item;
}

inline CUnitRef PropertyForward(CUnit* unit, void* field)
{
    CUnitRef r;
    r.kind = 1;
    r.unit = unit;
    r.valueField = field;
    return r;
}

inline CUnitRef ItemForward(CUnit* unit, CUnitItem* item)
{
    CUnitRef r;
    r.kind = 0;
    r.nestedUnit = unit;
    r.nestedItem = item;
    return r;
}

// Little-endian byte builder for hand-made fixtures.
struct ByteBuilder
{
    std::vector<uint8_t> b;
    ByteBuilder& u8(unsigned v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    ByteBuilder& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    ByteBuilder& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteBuilder& i32(int32_t v) { return u32(uint32_t(v)); }
    ByteBuilder& dbl(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return u32(uint32_t(bits)).u32(uint32_t(bits >> 32));
    }
    ByteBuilder& text(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& raw(const std::vector<uint8_t>& v)
    {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
};

} // namespace testunits
