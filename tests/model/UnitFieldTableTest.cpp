// Every unit class the factory creates, through its property operations as
// callers see them: the count agrees with the names and the fields, each
// field's index comes back from GetPropertyIndex, folding a constant binding
// never changes what the property gives, and a forward to every property
// survives a read, write, read of the record. States that change a class's
// properties (a mode, a fill style, a value format) are run one by one.

#include "model/ScreenTestSupport.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "support/ProgramState.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/actions/UnitActConvert.h"
#include "units/actions/UnitActExponent.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActTriangle.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/shapes/UnitPaint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using testunits::TestVar;

// One state of a class in which its properties are looked at.
struct SState
{
    std::string name;
    std::function<void(CUnit&)> set;
};

template <class T> SState State(std::string name, std::function<void(T&)> set)
{
    return {std::move(name), [set](CUnit& u) { set(dynamic_cast<T&>(u)); }};
}

// The operands as ints (the default), then as floats.
template <class T> void IntsAndFloats(std::vector<SState>& states, std::function<void(T&)> toFloats)
{
    states.push_back({"ints", [](CUnit&) {}});
    states.push_back(State<T>("floats", std::move(toFloats)));
}

// The states of a class; one default state for a class whose properties do
// not depend on its data. A class whose rows hold under predicates adds its
// states here.
std::vector<SState> StatesOf(const CUnit& unit)
{
    std::vector<SState> states;
    if (dynamic_cast<const CUnitActWindow*>(&unit)) {
        for (int mode : {0, 1, 2, 3})
            states.push_back(State<CUnitActWindow>("mode " + std::to_string(mode),
                                                   [mode](CUnitActWindow& w) { w.m_mode = mode; }));
    } else if (dynamic_cast<const CUnitPaint*>(&unit)) {
        for (int style = 0; style < kFillStyleCount; ++style)
            states.push_back(State<CUnitPaint>("fill style " + std::to_string(style),
                                               [style](CUnitPaint& p) { p.m_nFillStyle = style; }));
    } else if (dynamic_cast<const CUnitText*>(&unit)) {
        states.push_back(State<CUnitText>("text", [](CUnitText& t) { t.m_kind = CUnitText::KindText; }));
        states.push_back(State<CUnitText>("int number", [](CUnitText& t) {
            t.m_kind = CUnitText::KindNumber;
            t.m_format = 0;
        }));
        states.push_back(State<CUnitText>("float number", [](CUnitText& t) {
            t.m_kind = CUnitText::KindNumber;
            t.m_format = 2;
        }));
    } else if (dynamic_cast<const CUnitKey*>(&unit)) {
        states.push_back(State<CUnitKey>("touch area", [](CUnitKey& k) { k.m_touchArea = 1; }));
        states.push_back(State<CUnitKey>("key", [](CUnitKey& k) { k.m_touchArea = 0; }));
    } else if (dynamic_cast<const CUnitActConvert*>(&unit)) {
        IntsAndFloats<CUnitActConvert>(states, [](CUnitActConvert& c) {
            c.m_inFormat = COperandText::kFloat;
            c.m_outFormat = COperandText::kFloat;
        });
    } else if (dynamic_cast<const CUnitActExponent*>(&unit)) {
        IntsAndFloats<CUnitActExponent>(states, [](CUnitActExponent& e) {
            e.m_firstFormat = COperandText::kFloat;
            e.m_secondFormat = COperandText::kFloat;
        });
    } else if (dynamic_cast<const CUnitActOpteGeneral*>(&unit)) {
        IntsAndFloats<CUnitActOpteGeneral>(states, [](CUnitActOpteGeneral& o) {
            o.m_firstFormat = COperandText::kFloat;
            o.m_secondFormat = COperandText::kFloat;
        });
    } else if (dynamic_cast<const CUnitActOpteCompare*>(&unit)) {
        IntsAndFloats<CUnitActOpteCompare>(states, [](CUnitActOpteCompare& o) { o.m_format = COperandText::kFloat; });
    } else if (dynamic_cast<const CUnitActRange*>(&unit)) {
        IntsAndFloats<CUnitActRange>(states, [](CUnitActRange& r) { r.m_format = CUnitActRange::kFloatFormat; });
    } else if (dynamic_cast<const CUnitActTriangle*>(&unit)) {
        IntsAndFloats<CUnitActTriangle>(states, [](CUnitActTriangle& t) { t.m_format = COperandText::kFloat; });
    } else {
        states.push_back({"default", [](CUnit&) {}});
    }
    return states;
}

// The same value as its readers see it: the type word, and the value in the
// width of its code (a variable's component travels as a 4-byte block read as
// 16 bits).
bool SameValue(const CUnitValue& a, const CUnitValue& b)
{
    if (a.Type() != b.Type() || a.HasBlock() != b.HasBlock())
        return false;
    switch (a.Code()) {
    case VT_U8:
    case VT_I8: return a.Bits8() == b.Bits8();
    case VT_U16:
    case VT_I16: return a.Bits16() == b.Bits16();
    case VT_TEXT: return a.TextValue() == b.TextValue();
    case VT_BYTES: return a.Block() == b.Block();
    default: return a.Bits32() == b.Bits32();
    }
}

// Whether `after` holds the int constant of `expected` as a float's bits in
// the same type: an operand in float format stores a folded number as a
// float, and some classes give the stored 32 bits whatever the format.
bool StoredAsFloat(const CUnitValue& after, const CUnitValue& expected)
{
    const float f = float(int32_t(expected.Bits32()));
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return after.Type() == expected.Type() && after.HasBlock() && after.Bits32() == bits;
}

// A constant of the kind the property gives now, but another one, for the
// compile step to fold.
CUnitValue OtherConstant(const CUnitValue& now)
{
    switch (now.Code()) {
    case VT_U8: return CUnitValue::U8(uint8_t(now.Bits8() == 3 ? 4 : 3));
    case VT_U16: return CUnitValue::U16(uint16_t(now.Bits16() == 3 ? 4 : 3));
    case VT_TEXT: return CUnitValue::Text(now.TextValue() == "7" ? "8" : "7");
    case VT_COLOR: return CUnitValue::Color(now.Bits32() == 0x123456 ? 0x654321 : 0x123456);
    case VT_U32: return CUnitValue::U32(now.Bits32() == 3 ? 4 : 3);
    case VT_FLOAT: return CUnitValue::Float(now.Bits32() == 0x40200000u ? 3.5f : 2.5f);
    case VT_INT: return CUnitValue::Int(now.Bits32() == 0 ? 1 : 0); // a condition reads only 0 or not 0
    case VT_RAW: return CUnitValue::Raw(now.Bits32() == 3 ? 4 : 3);
    case VT_ONOFF: return CUnitValue::OnOff(now.Bits32() == 1 ? 0 : 1);
    default: return CUnitValue::Int(3);
    }
}

std::vector<const CUnitFactory::ClassKey*> BuiltClasses()
{
    std::vector<const CUnitFactory::ClassKey*> out;
    for (const auto& k : CUnitFactory::ClassKeys())
        if (k.create)
            out.push_back(&k);
    return out;
}

class UnitFieldTableTest : public CProgramStateTest
{
protected:
    void SetUp() override { screentest::ClearTestRegistries(); }
    void TearDown() override
    {
        screentest::ClearTestRegistries();
        CProgramStateTest::TearDown();
    }
};

} // namespace

TEST_F(UnitFieldTableTest, CountNamesAndIndexRoundTripOfEveryClass)
{
    for (const auto* key : BuiltClasses()) {
        const auto probe = CUnitFactory::Create(key->key);
        ASSERT_TRUE(probe) << key->className;
        for (const SState& state : StatesOf(*probe)) {
            SCOPED_TRACE(std::string(key->className) + ", " + state.name);
            auto unit = CUnitFactory::Create(key->key);
            state.set(*unit);
            const int n = unit->GetPropertyCount();
            std::vector<std::string> names;
            std::vector<int> kinds;
            unit->ListProperties(names, kinds);
            EXPECT_EQ(int(names.size()), n);
            EXPECT_EQ(int(kinds.size()), n);
            std::set<void*> fields;
            std::set<CUnitBinding*> bindings;
            for (int i = 0; i < n; ++i) {
                void* field = nullptr;
                CUnitBinding* binding = nullptr;
                ASSERT_TRUE(unit->GetProperty(i, &field, &binding)) << "property " << i;
                ASSERT_NE(field, nullptr) << "property " << i;
                ASSERT_NE(binding, nullptr) << "property " << i;
                EXPECT_TRUE(fields.insert(field).second) << "property " << i << " shares its field";
                EXPECT_TRUE(bindings.insert(binding).second) << "property " << i << " shares its binding";
                EXPECT_EQ(unit->GetPropertyIndex(field), i) << "index round trip";
            }
            EXPECT_FALSE(unit->GetProperty(n, nullptr, nullptr));
            EXPECT_FALSE(unit->GetProperty(-1, nullptr, nullptr));
            EXPECT_EQ(unit->GetPropertyValue(n).Code(), VT_MISSING);
            // No index (-1, or 0xFF as the variable units answer).
            int outside = 0;
            const int stranger = unit->GetPropertyIndex(&outside);
            EXPECT_TRUE(stranger < 0 || stranger == 0xFF) << "a field of no unit";
            const int link = unit->GetPropertyIndex(&unit->m_linkId);
            EXPECT_TRUE(link < 0 || link == 0xFF) << "a field that is no property";
        }
    }
}

TEST_F(UnitFieldTableTest, FoldingAConstantBindingKeepsEveryPropertyValue)
{
    int folded = 0;
    for (const auto* key : BuiltClasses()) {
        const auto probe = CUnitFactory::Create(key->key);
        for (const SState& state : StatesOf(*probe)) {
            SCOPED_TRACE(std::string(key->className) + ", " + state.name);
            auto unit = CUnitFactory::Create(key->key);
            state.set(*unit);
            const int n = unit->GetPropertyCount();
            // One constant source per property, of the kind it gives now.
            std::vector<std::unique_ptr<TestVar>> sources;
            std::vector<CUnitValue> expected;
            for (int i = 0; i < n; ++i) {
                CUnitBinding* binding = nullptr;
                ASSERT_TRUE(unit->GetProperty(i, nullptr, &binding));
                auto source = std::make_unique<TestVar>();
                source->value = OtherConstant(unit->GetPropertyValue(i));
                binding->Clear();
                binding->variable = source.get();
                sources.push_back(std::move(source));
            }
            for (int i = 0; i < n; ++i)
                expected.push_back(unit->GetPropertyValue(i));
            unit->FoldConstantBindings();
            for (int i = 0; i < n; ++i) {
                CUnitBinding* binding = nullptr;
                ASSERT_TRUE(unit->GetProperty(i, nullptr, &binding));
                const CUnitValue after = unit->GetPropertyValue(i);
                // The arc folds its centre and radii into the unit's rectangle, as
                // every shape folds its geometry; the centre and radii follow the
                // rectangle when the arc is laid out again, not at the fold.
                const bool foldsIntoRect =
                    dynamic_cast<CUnitPaintArc*>(unit.get()) && (i == 0 || i == 1 || i == 4 || i == 5);
                if (foldsIntoRect)
                    continue;
                EXPECT_TRUE(SameValue(after, expected[size_t(i)]) || StoredAsFloat(after, expected[size_t(i)]))
                    << "property " << i << " (" << (binding->IsBound() ? "kept" : "folded") << ")";
                folded += binding->IsBound() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(folded, 100) << "the folds ran";
}

TEST_F(UnitFieldTableTest, ForwardsToEveryPropertySurviveReadWriteRead)
{
    const auto factory = CUnitFactory::RecordFactory();
    for (const auto* key : BuiltClasses()) {
        const auto probe = CUnitFactory::Create(key->key);
        for (const SState& state : StatesOf(*probe)) {
            SCOPED_TRACE(std::string(key->className) + ", " + state.name);
            CUnitGroup group;
            CUnit* member = group.AddSubUnit(CUnitFactory::Create(key->key));
            state.set(*member);
            const int n = member->GetPropertyCount();
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(group.LinkItemToChild(-1, 1, i), i);

            std::string error;
            const std::vector<uint8_t> first = CUnitRecord::ToBytes(group, &error);
            ASSERT_FALSE(first.empty()) << error;
            const auto read = CUnitRecord::FromBytes(first, factory, &error);
            ASSERT_TRUE(read) << error;
            ASSERT_EQ(read->m_subUnits.size(), 1u);
            CUnit* again = read->m_subUnits[0].get();
            ASSERT_EQ(again->GetPropertyCount(), n) << "the state came back";
            ASSERT_EQ(read->m_items.size(), size_t(n));
            for (int i = 0; i < n; ++i) {
                const CUnitItem& item = *read->m_items[size_t(i)];
                ASSERT_EQ(item.forwards.size(), 1u) << "forward to property " << i << " was dropped";
                void* field = nullptr;
                ASSERT_TRUE(again->GetProperty(i, &field, nullptr));
                EXPECT_EQ(item.forwards[0].unit, again);
                EXPECT_EQ(item.forwards[0].valueField, field) << "forward to property " << i;
            }
            EXPECT_EQ(CUnitRecord::ToBytes(*read, &error), first) << "written again byte for byte";
        }
    }
}
