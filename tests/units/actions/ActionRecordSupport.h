#pragma once

#include "model/PanelFormat.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <memory>
#include <vector>

// Helpers of the action record tests: download records on a panel with
// 16-bit values, byte strings and bindings to a child.
namespace actiontest {

using Bytes = std::vector<uint8_t>;

// The unit's download record; `counted` receives the size it announced.
inline Bytes Download(CUnit& unit, int* counted = nullptr)
{
    PanelFormat format;
    format.g_CoordBits = 16;
    CUnitCompileContext compile(format);
    if (counted)
        *counted = unit.GetDownloadSize(compile);
    CByteWriter w;
    CUnitDownloadContext ctx(compile);
    unit.WriteDownloadRecord(w, ctx);
    ctx.ResolveIndexFixups(w);
    return w.Take();
}

inline Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Code, flag and the base part without children.
inline Bytes Head(uint8_t code, uint8_t flag) { return {code, flag, 0x00, 0x00, 0x00, 0x00}; }
// Where the fields start after a head that carries one child.
constexpr size_t kHeadWithChild = 12;
// A binding to property 0 of the first child, in the download form.
inline const Bytes kBound0 = {0x02, 0x01, 0x00, 0x00};
// An unbound binding in the project record.
inline const Bytes kUnbound = Bytes(8, 0xFF);

// Binds `b` to property `index` of a new no-operation child of `unit`.
inline void BindToChild(CUnit& unit, CUnitBinding& b, int index)
{
    CUnit* nop = unit.AddSubUnit(std::make_unique<CUnitNop>());
    b.source = nop;
    b.propertyIndex = index;
}

inline std::unique_ptr<CUnit> Make(uint32_t key) { return CreateUnitByKey(key); }

// The factory makes every key, and the unit says its own key.
inline void ExpectFactoryMakes(std::initializer_list<uint32_t> keys)
{
    for (uint32_t key : keys) {
        auto unit = CreateUnitByKey(key);
        ASSERT_TRUE(unit) << key;
        EXPECT_EQ(unit->GetTypeKey(), key);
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
        auto copy = CUnitRecord::FromBytes(bytes, Make, &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->GetTypeKey(), unit->GetTypeKey());
        EXPECT_EQ(copy->GetSaveSize(), int(bytes.size()));
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        for (size_t cut = 4; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), Make)) << cut;
    }
}

} // namespace actiontest
