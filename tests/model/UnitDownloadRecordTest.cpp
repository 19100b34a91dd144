/*
 * Builds small unit trees in memory, turns each into its panel record through DownloadBytes and
 * compares the result with literal bytes and the length from GetDownloadSize. The layout it pins
 * is type code, dynamic flag, member count and members, variable count and variables, then the
 * unit's own values, low byte first. Sizing is more than a query: it also settles m_dynamic, which
 * tests read right after it. The later tests cover the table from type codes to classes.
 */
#include "DownloadTestUnits.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadCodes.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "model/WriteDownBinding.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace testunits;

namespace {

using ByteVec = std::vector<uint8_t>;

// Sets only the width of the coordinate values; the rest keeps PanelFormat's defaults. One test
// also passes 24, where just size and bytes are compared.
PanelFormat WithCoordBits(int bits)
{
    PanelFormat f;
    f.g_CoordBits = bits;
    return f;
}

// Code, flag and two 16-bit counts add up to 1 + 1 + 2 + 2 = 6 bytes; no geometry is written, so
// the 16-bit width doesn't show.
TEST(UnitDownloadRecord, NopWithoutChildrenIsCodeFlagAndTwoZeroCounts)
{
    CUnitCompileContext compile(WithCoordBits(16));
    CUnitNop nop;
    nop.m_dynamic = 255; // whatever it held, a NOP's record is never dynamic
    EXPECT_EQ(nop.GetDownloadSize(compile), 6);
    EXPECT_EQ(nop.m_dynamic, 0);
    EXPECT_EQ(DownloadBytes(nop, compile), (ByteVec{0x0E, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(UnitDownloadRecord, BasePartAloneIsTheTwoCounts)
{
    // A class that writes no record of its own leaves the base part: the
    // counts and the children's records, without type code and flag.
    CUnitCompileContext compile;
    TestRect rect;
    rect.AddSubUnit(std::make_unique<CUnitNop>());
    // Member count 1, the 6 bytes of the NOP, then variable count 0: 2 + 6 + 2 = 10 bytes.
    const ByteVec expect{0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(DownloadBytes(rect, compile), expect);
    EXPECT_EQ(rect.GetDownloadSize(compile), int(expect.size()));
}

// A value too wide for the panel is cut without an error: x = 0x110 becomes 10 at 8 bits and 10 01
// at 16. Unbound values carry no binding byte, so the totals are 10, 14 and 22 bytes.
TEST(UnitDownloadRecord, StaticValuesInEveryValueWidth)
{
    struct Case
    {
        int coordBits;
        ByteVec values; // x, y, height, width
    };
    const Case cases[] = {
        {8, {0x10, 0x20, 0x40, 0x30}},
        {16, {0x10, 0x01, 0x20, 0x00, 0x40, 0x00, 0x30, 0x00}},
        {32, {0x10, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coordBits);
        CUnitCompileContext compile(WithCoordBits(c.coordBits));
        // The arguments are x, y, width, height, while the record puts height before width; the
        // distinct values 0x30 and 0x40 would expose a swap.
        auto box = MakeBox(0x110, 0x20, 0x30, 0x40);
        const int size = box->GetDownloadSize(compile);
        EXPECT_EQ(box->m_dynamic, 0);
        ByteVec expect{kBoxCode, 0x00, 0x00, 0x00, 0x00, 0x00};
        expect.insert(expect.end(), c.values.begin(), c.values.end());
        const ByteVec bytes = DownloadBytes(*box, compile);
        EXPECT_EQ(bytes, expect);
        EXPECT_EQ(size, int(bytes.size()));
    }
}

// In a dynamic unit each value is followed by its binding: 00 for none, 01 and a 16-bit unit index
// for a variable, 02, index and property byte for a linked unit. The flag belongs to one unit, so
// M keeps 0x00 and bare values inside the dynamic box. Total: 4 + 12 + 8 + 8 + 19 = 51 bytes.
TEST(UnitDownloadRecord, BindingFormsAndUnitIndexesInWritingOrder)
{
    // box (index 0) with member M (1), M's variable W (2), box's variable V (3):
    // a pre-order walk, members before variables.
    CUnitCompileContext compile(WithCoordBits(16));
    auto box = MakeBox(1, 2, 3, 4);
    CUnit* member = box->AddSubUnit(MakeBox(5, 6, 7, 8));
    CUnit* w = member->AddVariable(std::make_unique<DlVar>());
    CUnit* v = box->AddVariable(std::make_unique<DlVar>());
    box->m_bindX.variable = v;          // 01 03 00
    box->m_bindY.SetSource(member);       // 02 01 00 03
    box->m_bindY.SetPropertyIndex(3);
    box->m_bindWidth.variable = w;      // 01 02 00
    box->m_bindWidth.SetSource(member);   // the variable wins
    // height unbound                      00

    const int size = box->GetDownloadSize(compile);
    EXPECT_EQ(box->m_dynamic, 255);
    const ByteVec expect{
        kBoxCode, 0xFF, 0x01, 0x00,                                    // head, one member
        kBoxCode, 0x00, 0x00, 0x00, 0x01, 0x00, kDlVarCode, 0x00, 0x00, 0x00, 0x00, 0x00, // M and W
        0x05, 0x00, 0x06, 0x00, 0x08, 0x00, 0x07, 0x00,                // M's values
        0x01, 0x00, kDlVarCode, 0x00, 0x00, 0x00, 0x00, 0x00,          // one variable: V
        0x01, 0x00, 0x01, 0x03, 0x00,                                  // x = 1, bound to V
        0x02, 0x00, 0x02, 0x01, 0x00, 0x03,                            // y = 2, linked to M.3
        0x04, 0x00, 0x00,                                              // height = 4, unbound
        0x03, 0x00, 0x01, 0x02, 0x00,                                  // width = 3, bound to W
    };
    const ByteVec bytes = DownloadBytes(*box, compile);
    EXPECT_EQ(bytes, expect);
    EXPECT_EQ(size, int(bytes.size()));
}

// A target that isn't among the units of the record gets the index FF FF. The binding still takes
// its 3 bytes, so the record's length doesn't change.
TEST(UnitDownloadRecord, BindingToAUnitOutsideTheRecordWritesNoUnitIndex)
{
    CUnitCompileContext compile(WithCoordBits(8));
    DlVar elsewhere;
    auto box = MakeBox(1, 1, 1, 1);
    box->m_bindX.variable = &elsewhere;
    const ByteVec bytes = DownloadBytes(*box, compile);
    // Head 6, four one-byte values, 3 bytes for the binding of x and one 00 for each of the other
    // three: 16 bytes. x is byte 6, so its binding fills bytes 7 to 9. ASSERT stops here because a
    // shorter buffer would make the iterators below invalid.
    ASSERT_EQ(bytes.size(), 6u + 4 + 3 + 3);
    EXPECT_EQ(ByteVec(bytes.begin() + 7, bytes.begin() + 10), (ByteVec{0x01, 0xFF, 0xFF}));
}

// WriteDownBinding runs alone here, before unit indexes are known: it writes 00 00 in their place
// and leaves one fix-up in the context. The unbound form has no index and so no fix-up.
TEST(UnitDownloadRecord, DownBindingFormsMatchTheirSizes)
{
    // The bindings point at these three, also from the copies in the case table, so they must live
    // until the loop ends.
    DlVar var;
    TestRect source;
    CUnitItem item;
    struct Case
    {
        const char* name;
        CUnitBinding binding;
        ByteVec expect; // before the index fix-ups: index bytes 0
    };
    CUnitBinding unbound;
    CUnitBinding toVar;
    toVar.variable = &var;
    CUnitBinding toProp;
    toProp.SetSource(&source);
    toProp.SetPropertyIndex(0x1FE); // only the low byte goes to the panel
    CUnitBinding both = toProp;
    both.variable = &var;
    CUnitBinding toItem;
    toItem.SetSource(&source);
    toItem.SetKind(0);
    toItem.SetItem(&item);
    const Case cases[] = {
        {"unbound", unbound, {0x00}},
        {"variable", toVar, {0x01, 0x00, 0x00}},
        {"property", toProp, {0x02, 0x00, 0x00, 0xFE}},
        {"variable and source", both, {0x01, 0x00, 0x00}},
        {"named item left over", toItem, {0x02, 0x00, 0x00, 0xFF}},
    };
    CUnitCompileContext compile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CByteWriter w;
        CUnitDownloadContext ctx(compile);
        WriteDownBinding(w, c.binding, ctx);
        EXPECT_EQ(w.Buffer(), c.expect);
        EXPECT_EQ(CUnit::GetBindingDownSize(c.binding), int(c.expect.size()));
        EXPECT_EQ(ctx.FixupCount(), c.expect.size() > 1 ? 1u : 0u);
    }
}

TEST(UnitDownloadRecord, SizeEqualsBytesForEveryRecordKind)
{
    for (int bits : {8, 16, 32, 24}) {
        SCOPED_TRACE(bits);
        CUnitCompileContext compile(WithCoordBits(bits));
        COwnerList<CUnit> units;
        units.push_back(std::make_unique<CUnitNop>());
        // 70000 needs 17 bits and -5 is negative; size and bytes have to agree even where the
        // panel's width can't hold the value.
        units.push_back(MakeBox(-5, 70000, 3, 4));
        auto dynamic = MakeBox(1, 2, 3, 4);
        CUnit* v = dynamic->AddVariable(std::make_unique<DlVar>());
        dynamic->m_bindHeight.variable = v;
        // The move passes on ownership only; the box stays at its address, so v and the binding to
        // it remain valid.
        units.push_back(std::move(dynamic));
        auto nested = MakeBox(1, 2, 3, 4);
        CUnit* inner = nested->AddSubUnit(MakeBox(0, 0, 1, 1));
        inner->AddSubUnit(std::make_unique<CUnitNop>());
        inner->m_bindX.SetSource(nested.get());
        inner->m_bindX.SetPropertyIndex(2);
        nested->AddVariable(std::make_unique<DlVar>());
        units.push_back(std::move(nested));
        for (auto& u : units) {
            const int size = u->GetDownloadSize(compile);
            EXPECT_EQ(size, int(DownloadBytes(*u, compile).size()));
        }
    }
}

// The unit counts itself and the whole tree below it: 1 + 2 members + 2 variables, one under each
// member, make 5.
TEST(UnitDownloadRecord, UnitCountCoversBothListsInSixteenBits)
{
    TestRect group;
    for (int i = 0; i < 2; ++i) {
        CUnit* member = group.AddSubUnit(std::make_unique<TestRect>());
        member->AddVariable(std::make_unique<TestVar>());
    }
    EXPECT_EQ(group.GetUnitCount(), 5);

    TestRect big;
    // 1 + 65536 = 65537 leaves 1 in sixteen bits, so a count of 1 doesn't prove that a unit has no
    // children.
    for (int i = 0; i < 65536; ++i)
        big.AddVariable(std::make_unique<TestVar>());
    EXPECT_EQ(big.GetUnitCount(), 1); // 65537 wraps
}

// Downloading has a side effect on the compile context: template codes 0x3E, 0x44 and 0x46 raise
// g_ChineseFontNeeded. The high part of the code is ignored, so 0x7FFF0046 counts as 0x46. The
// language must match as a whole but in any letter case: CHINESE passes, Chinese Simplified
// doesn't.
TEST(UnitDownloadRecord, ChineseFontFlagOnlyForThreeTemplatesInAChineseInterface)
{
    struct Case
    {
        int32_t templateCode;
        const char* language;
        bool raised;
    };
    const Case cases[] = {
        {0x3E, "Chinese", true},       {0x44, "CHINESE", true},          {0x46, "chinese", true},
        {0x7FFF0046, "Chinese", true}, {0x3F, "Chinese", false},         {0x46, "English", false},
        {-1, "Chinese", false},        {0x46, "Chinese Simplified", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.templateCode << " " << c.language);
        // A new context for each case, because a flag once raised stays raised and would spoil a
        // later false.
        CUnitCompileContext compile;
        compile.languageName = c.language;
        TestRect outer;
        CUnit* inner = outer.AddSubUnit(std::make_unique<CUnitNop>());
        inner->m_templateCode = c.templateCode; // reached through the children too
        DownloadBytes(outer, compile);
        EXPECT_EQ(compile.g_ChineseFontNeeded, c.raised);
    }
    // Never cleared by a unit that does not ask for it.
    CUnitCompileContext compile;
    compile.g_ChineseFontNeeded = true;
    CUnitNop plain;
    DownloadBytes(plain, compile);
    EXPECT_TRUE(compile.g_ChineseFontNeeded);
}

// One bound binding is enough for 255, here by its source alone without a variable; a null entry
// in the list counts as unbound.
TEST(UnitDownloadRecord, DynamicFlagFollowsAnyBoundBinding)
{
    CUnitBinding a, b;
    EXPECT_EQ(CUnitDownloadContext::DynamicFlag({&a, &b, nullptr}), 0);
    TestRect r;
    b.SetSource(&r);
    EXPECT_EQ(CUnitDownloadContext::DynamicFlag({&a, &b}), 255);
}

// ---- creation by download type code ------------------------------------------

// The table is its own: codes that later classes write (the log action's
// 0x4B, the value array's 0x5D) stay without a class, as the plug-ins that
// call it have always found them.
TEST(UnitDownloadCodes, CodesWithoutAClassAndOutOfRangeGiveNone)
{
    TestRect any;
    for (int code : {0x10, 0x3F, 0x40, 0x44, 0x48, 0x4A, 0x4B, 0x4E, 0x5D, -1, 82, 1000}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(UnitDownloadCodes::ClassNameOfCode(code), nullptr);
        EXPECT_EQ(any.CreateUnitByCode(code), nullptr);
    }
}

// Several codes can share a class: 0x52 - 16 = 66 codes lead to 47 names, with 0x07 and 0x0A both
// giving CUnitPaintArc. The set drops repeats, the counter doesn't.
TEST(UnitDownloadCodes, TableNamesFortySevenClassesTheFactoryKnows)
{
    std::set<std::string> classes;
    int codes = 0;
    for (int code = 0; code < UnitDownloadCodes::kCodeCount; ++code) {
        const char* name = UnitDownloadCodes::ClassNameOfCode(code);
        if (!name)
            continue;
        ++codes;
        classes.insert(name);
        bool known = false;
        for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys())
            known = known || std::string(key.className) == name;
        EXPECT_TRUE(known) << name << " of code " << code << " is not a class of the unit factory";
    }
    EXPECT_EQ(classes.size(), 47u);
    EXPECT_EQ(codes, 0x52 - 16);
}

// Pins single rows by number, which the totals can't do: two swapped rows would still give 47
// classes and 66 codes.
TEST(UnitDownloadCodes, SharedCodesAndSpotChecks)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {{0x00, "CUnitPaintLine"},     {0x07, "CUnitPaintArc"},   {0x0A, "CUnitPaintArc"},
                          {0x0E, "CUnitNop"},           {0x13, "CUnitGroup"},      {0x14, "CUnitAlterSwitch"},
                          {0x15, "CUnitAlterIf"},       {0x1C, "CUnitVarRead"},    {0x2A, "CUnitActOpteLogic"},
                          {0x33, "CUnitBlock"},         {0x3E, "CUnitActStruct"},  {0x49, "CUnitPaintBlockEx"},
                          {0x4F, "CUnitActConvertEx"},  {0x51, "CUnitXYTrend"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(UnitDownloadCodes::ClassNameOfCode(c.code), c.name);
    }
}

TEST(UnitDownloadCodes, CreatesTheBuiltClassWithItsDefaults)
{
    TestRect any;
    std::unique_ptr<CUnit> nop = any.CreateUnitByCode(0x0E);
    ASSERT_NE(nop, nullptr);
    EXPECT_NE(dynamic_cast<CUnitNop*>(nop.get()), nullptr);
    EXPECT_EQ(nop->m_width, 20);
    EXPECT_EQ(nop->m_height, 10);
    // Every code whose class the factory can build gives that class.
    for (int code = 0; code < UnitDownloadCodes::kCodeCount; ++code) {
        const char* name = UnitDownloadCodes::ClassNameOfCode(code);
        if (!name)
            continue;
        for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys()) {
            if (std::string(key.className) != name || !key.create)
                continue;
            SCOPED_TRACE(name);
            std::unique_ptr<CUnit> made = any.CreateUnitByCode(code);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->GetTypeKey(), key.key);
        }
    }
}

} // namespace

// ---- the group's record --------------------------------------------------------

#include "model/UnitGroup.h"

namespace {

// A single bound height changes the whole record: x, y and width each gain a 00, height gains 01
// 02 00. That makes 12 + 8 = 20 bytes static and 18 + 14 = 32 dynamic. The index is 2 because the
// group is 0 and the NOP is 1.
TEST(UnitGroupDownload, StaticAndDynamicRecords)
{
    struct Case
    {
        const char* name;
        bool bindHeight;
        ByteVec expect;
    };
    const Case cases[] = {
        {"no bindings: four bare values",
         false,
         {0x13, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // head, the NOP member, no vars
          0x0A, 0x00, 0x14, 0x00, 0x28, 0x00, 0x1E, 0x00}},
        {"height bound: every value followed by its binding",
         true,
         {0x13, 0xFF, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x7D, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x0A, 0x00, 0x00,             // x
          0x14, 0x00, 0x00,             // y
          0x28, 0x00, 0x01, 0x02, 0x00, // height, bound to the variable (index 2)
          0x1E, 0x00, 0x00}},           // width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUnitCompileContext compile(WithCoordBits(16));
        CUnitGroup group;
        group.m_x = 10;
        group.m_y = 20;
        group.m_width = 30;
        group.m_height = 40;
        group.AddSubUnit(std::make_unique<CUnitNop>());
        if (c.bindHeight)
            group.m_bindHeight.variable = group.AddVariable(std::make_unique<DlVar>());
        const int size = group.GetDownloadSize(compile);
        EXPECT_EQ(group.m_dynamic, c.bindHeight ? 255 : 0);
        const ByteVec bytes = DownloadBytes(group, compile);
        EXPECT_EQ(bytes, c.expect);
        EXPECT_EQ(size, int(bytes.size()));
    }
}

// 0x01020304 goes out low byte first, so byte 6, the first after the head, is 04 in each width; 8
// and 16 bits drop the upper part. The sizes are 10, 14 and 22 bytes.
TEST(UnitGroupDownload, ValueWidthFollowsThePanel)
{
    for (int bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        CUnitCompileContext compile(WithCoordBits(bits));
        CUnitGroup group;
        group.m_x = 0x01020304;
        const ByteVec bytes = DownloadBytes(group, compile);
        EXPECT_EQ(bytes.size(), 6u + 4 * size_t(bits / 8));
        EXPECT_EQ(bytes[6], 0x04);
        EXPECT_EQ(group.GetDownloadSize(compile), int(bytes.size()));
    }
}

} // namespace

namespace {

TEST(UnitGroupDownload, CodeNineteenCreatesAnEmptyGroup)
{
    CUnitNop any;
    std::unique_ptr<CUnit> made = any.CreateUnitByCode(0x13);
    // A dynamic_cast of null gives null, so the ASSERT below catches both a missing unit and one
    // of another class. Ownership stays with made.
    auto* group = dynamic_cast<CUnitGroup*>(made.get());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->m_subUnits.empty());
    EXPECT_TRUE(group->m_vars.empty());
}

} // namespace
