#pragma once

// Shared by the shape tests: the start-up state around every test, names for
// the language strings the shapes ask for, byte helpers and the record and
// download round trips.

#include "app/DisplayApp.h"
#include "model/PanelSettings.h"
#include "model/TestUnits.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include "support/PlacedUnit.h"
#include "support/ProgramState.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shapetest {

using namespace recordbytes;

// Every test starts from the start-up state with a white screen; language
// strings read "#<id>".
class ShapeTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        UnitServices().loadString = [](int id) { return "#" + std::to_string(id); };
    }
};

// Shapes and the test units (variables) come back through one factory.
inline std::unique_ptr<CUnit> ShapeUnitFactory(uint32_t key)
{
    if (auto unit = testunits::TestUnitFactory(key))
        return unit;
    return CreateUnitByKey(key);
}

// A shape's line and fill colours, a colour's three stored bytes, a signed 32-bit value, and
// the head of a value bound to a variable.
inline constexpr uint32_t kLine = 0x00112233;
inline constexpr uint32_t kFill = 0x00445566;
inline Bytes Col(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }
inline Bytes I32(int32_t v) { return U32(uint32_t(v)); }
inline Bytes HeadWithVar(uint8_t code, uint8_t flag) { return {code, flag, 0, 0, 1, 0, 0, 0, 0, 0}; }

// The bytes after the base part of the unit record.
inline Bytes OwnPart(const CUnit& unit)
{
    const Bytes full = CUnitRecord::ToBytes(unit);
    CByteWriter w;
    CUnitSaveContext ctx;
    unit.CUnit::SaveToBuffer(w, ctx);
    return Bytes(full.begin() + std::ptrdiff_t(w.Size()), full.end());
}

// The base part of a unit record as the base writes it for this unit.
inline Bytes BasePart(const CUnit& unit)
{
    CByteWriter w;
    CUnitSaveContext ctx;
    unit.CUnit::SaveToBuffer(w, ctx);
    ctx.ResolveIndexFixups(w);
    return w.Take();
}

// A variable unit that the shape owns and binds a property to.
inline testunits::TestVar* AddVar(CUnit& owner, CUnitValue value)
{
    auto v = std::make_unique<testunits::TestVar>();
    v->value = std::move(value);
    return static_cast<testunits::TestVar*>(owner.AddVariable(std::move(v)));
}

} // namespace shapetest
