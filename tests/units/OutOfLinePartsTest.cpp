/*
 * Checks that an out-of-line part of a unit survives saving, stays unmade while it holds its
 * defaults, and is not shared between copies. The tests know nothing of a particular part: Cases()
 * describes one as a set of functions, and gtest runs the three tests on each description. A test
 * makes its units from the class key of its case, after SetUp has installed the class table, and
 * then works on them through those functions. Equality is judged by the numbers that `values`
 * returns and by the bytes of the saved record.
 */
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "units/UnitClassTable.h"
#include "units/actions/UnitActJump.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/shapes/UnitPaintRect.h"

#include "support/ProgramState.h"

#include "RecordReadBack.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Parts of a unit that most units leave at their defaults are kept out of
// line: made on the first write, copied with their unit, and not made by
// reading a record that holds their defaults (which is what saves the memory).
// Every case is a part of one class: how to set it away from its defaults,
// to change it once more, and what it holds.

namespace {

struct SPartCase
{
    std::string name;
    uint32_t key;
    std::function<void(CUnit&)> set;    // away from the defaults
    std::function<void(CUnit&)> change; // to other values than `set` gives
    std::function<void(CUnit&)> defaults; // made, holding the defaults
    std::function<bool(const CUnit&)> made;
    std::function<std::vector<double>(const CUnit&)> values;
    std::function<void(const CUnit& from, CUnit& to)> copy; // the part as the class copies it
};

// gtest prints the parameter of a failing test with this operator, and finds it because it stands
// in the namespace of SPartCase.
std::ostream& operator<<(std::ostream& os, const SPartCase& c) { return os << c.name; }

// The cast to a reference throws std::bad_cast for a unit of another class, so a case with the
// wrong key fails at once.
CUnitText& Text(CUnit& u) { return dynamic_cast<CUnitText&>(u); }
const CUnitText& Text(const CUnit& u) { return dynamic_cast<const CUnitText&>(u); }

SPartCase Proportions(const std::string& className, uint32_t key)
{
    // The numbers used here are exact in binary, so they compare equal after saving even if they
    // are stored as floats. `change` moves fh from 2 to 0.75, which is enough to make the two
    // lists differ.
    return {"proportions_of_" + className,
            key,
            [](CUnit& u) { u.EditProportions() = {0.25, -0.5, 0.125, 2}; },
            [](CUnit& u) { u.EditProportions().fh = 0.75; },
            [](CUnit& u) { u.EditProportions() = {}; },
            [](const CUnit& u) { return u.m_proportions.Made(); },
            [](const CUnit& u) {
                const CUnit::SProportions& p = u.Proportions();
                return std::vector<double>{p.fx, p.fy, p.fw, p.fh};
            },
            [](const CUnit& from, CUnit& to) { to.m_proportions = from.m_proportions; }};
}

std::vector<SPartCase> Cases()
{
    return {
        Proportions("text", CUnitText::kTypeKey),
        Proportions("rectangle", CUnitPaintRect::kTypeKey),
        Proportions("key", CUnitKey::kTypeKey),
        Proportions("jump", CUnitActJump::kTypeKey),
        Proportions("read_variable", CUnitVarRead::kTypeKey),
        {"effects_of_text",
         CUnitText::kTypeKey,
         [](CUnit& u) {
             auto& w = Text(u).EditEffects().words;
             w[STextEffects::ShadowOn] = 1;
             w[STextEffects::ShadowDistance] = 3;
             w[STextEffects::FillOn] = 1;
             w[STextEffects::FillKind] = 2;
             w[STextEffects::FillColor1 + 2] = 0x0000FF;
             // The float goes in as its bit pattern, 0x3E800000 for 0.25. Assigned directly to an
             // integer word it would become 0.
             w[STextEffects::MiddlePosition] = std::bit_cast<uint32_t>(0.25f);
         },
         [](CUnit& u) { Text(u).EditEffects().words[STextEffects::OutlineOn] = 1; },
         [](CUnit& u) { Text(u).EditEffects() = STextEffects::Default(); },
         [](const CUnit& u) { return Text(u).m_effects.Made(); },
         [](const CUnit& u) {
             const STextEffects& e = Text(u).Effects();
             return std::vector<double>(e.words.begin(), e.words.end());
         },
         [](const CUnit& from, CUnit& to) { Text(to).CopyTextAttributes(&Text(from)); }},
    };
}

class OutOfLinePartsTest : public CProgramStateTest, public ::testing::WithParamInterface<SPartCase>
{
protected:
    void SetUp() override { InstallUnitClassTable(); }

    std::unique_ptr<CUnit> Make() const
    {
        std::unique_ptr<CUnit> unit = CreateUnitByKey(GetParam().key);
        // ASSERT_TRUE cannot be used in a function that returns a value. A null is reported here
        // and still returned, so the caller has to check before it uses the unit.
        EXPECT_TRUE(unit);
        return unit;
    }
};

using unitrecord::UnitFromRecord;

} // namespace

TEST_P(OutOfLinePartsTest, ASetPartReadsBackEqual)
{
    const SPartCase& c = GetParam();
    std::unique_ptr<CUnit> unit = Make();
    ASSERT_TRUE(unit);
    const std::vector<double> defaults = c.values(*unit);
    c.set(*unit);
    ASSERT_TRUE(c.made(*unit));
    // Guards the rest of the test: if `set` wrote the defaults, the comparisons below would pass
    // without showing anything.
    ASSERT_NE(c.values(*unit), defaults);
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*unit);
    std::unique_ptr<CUnit> back = UnitFromRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(c.made(*back));
    EXPECT_EQ(c.values(*back), c.values(*unit));
    // Saving the read unit again also covers saved members that `values` does not list.
    EXPECT_EQ(CUnitRecord::ToBytes(*back), bytes);
}

TEST_P(OutOfLinePartsTest, DefaultsInTheRecordLeaveThePartUnmade)
{
    const SPartCase& c = GetParam();
    std::unique_ptr<CUnit> fresh = Make();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(c.made(*fresh)) << "a new unit";
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*fresh);

    // The record is the same whether the part was made or not.
    std::unique_ptr<CUnit> madeAtDefaults = Make();
    c.defaults(*madeAtDefaults);
    ASSERT_TRUE(c.made(*madeAtDefaults));
    EXPECT_EQ(c.values(*madeAtDefaults), c.values(*fresh));
    EXPECT_EQ(CUnitRecord::ToBytes(*madeAtDefaults), bytes);

    std::unique_ptr<CUnit> back = UnitFromRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_FALSE(c.made(*back)) << "read from a record with the defaults";
    EXPECT_EQ(c.values(*back), c.values(*fresh));

    // A unit that had the part, read from such a record, drops it.
    std::string error;
    // The callback supplies the object the record is read into. It comes with the part already
    // set, so reading must take the part away; merely not making one would leave the old values.
    std::unique_ptr<CUnit> reread = CUnitRecord::FromBytes(
        bytes,
        [&c](uint32_t key) {
            std::unique_ptr<CUnit> u = CreateUnitByKey(key);
            if (u)
                c.set(*u);
            return u;
        },
        &error);
    ASSERT_TRUE(reread) << error;
    EXPECT_FALSE(c.made(*reread));
    EXPECT_EQ(c.values(*reread), c.values(*fresh));
}

TEST_P(OutOfLinePartsTest, ACopyHasAPartOfItsOwn)
{
    const SPartCase& c = GetParam();
    std::unique_ptr<CUnit> original = Make();
    std::unique_ptr<CUnit> copy = Make();
    ASSERT_TRUE(original && copy);
    c.set(*original);
    const std::vector<double> set = c.values(*original);
    c.copy(*original, *copy);
    EXPECT_TRUE(c.made(*copy));
    EXPECT_EQ(c.values(*copy), set);

    c.change(*copy);
    EXPECT_NE(c.values(*copy), set);
    EXPECT_EQ(c.values(*original), set) << "changing the copy leaves the original";

    // `copy` has been changed by now, so the opposite direction starts from a new copy of the
    // original, which still holds what `set` gave it.
    std::unique_ptr<CUnit> second = Make();
    c.copy(*original, *second);
    c.change(*original);
    EXPECT_NE(c.values(*original), set);
    EXPECT_EQ(c.values(*second), set) << "changing the original leaves the copy";
}

// gtest builds the list while it registers the tests, before SetUp runs, so a case carries a key
// and functions, not a unit. The names become part of the test names: they must be unique and hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Parts, OutOfLinePartsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SPartCase>& info) { return info.param.name; });
