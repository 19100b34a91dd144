/*
 * Checks two action units by comparing the bytes they produce with bytes written out by hand. Each
 * action is filled in through its fields or setters and then serialised in two ways: Download
 * gives the record for the panel, and CUnitRecord::ToBytes gives the project record, which
 * FromBytes must be able to read back. The value the action reports on the PC is checked
 * separately. The two formats differ in field widths, so a field can be cut down in one and whole
 * in the other.
 */
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActEnumerate.h"

#include "ActionRecordSupport.h"
#include "model/TestUnits.h"

#include <gtest/gtest.h>

using namespace actiontest;

// Mode 0 gives code 0x2C and each other mode tried, 200 included, gives 0x2D, so the mode itself
// is not in the download. The project record does keep it, as its last byte.
TEST(EdgeAction, ModeChoosesTheCodeAndBindingTheFlag)
{
    ExpectFactoryMakes({CUnitActEdge::kTypeKey, CUnitActEnumerate::kTypeKey});
    for (int mode : {0, 1, 2, 200}) {
        SCOPED_TRACE(mode);
        CUnitActEdge edge;
        edge.m_mode = mode;
        edge.m_operand = 1;
        int counted = 0;
        const Bytes bytes = Download(edge, &counted);
        EXPECT_EQ(bytes, Cat(Head(mode == 0 ? 0x2C : 0x2D, 0), {0x01}));
        EXPECT_EQ(counted, int(bytes.size()));
    }
    CUnitActEdge bound;
    BindToChild(bound, bound.m_bindOperand, 0);
    const Bytes bytes = Download(bound);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.end()), Cat({0x00}, kBound0));

    CUnitActEdge saved;
    saved.m_mode = 3;
    const Bytes record = CUnitRecord::ToBytes(saved);
    EXPECT_EQ(Bytes(record.end() - 3, record.end()), (Bytes{0x01, 0x00, 0x03}));
    ExpectRecordsRoundTrip({&saved});
}

// No value while the value comes from a variable; otherwise 0.
TEST(EdgeAction, ValueOnThePc)
{
    // The variable holds a known 1, yet the result must still be VT_RUNTIME: being bound to a
    // variable decides it, not whether that variable has a value.
    testunits::TestVar variable;
    variable.value = CUnitValue::Int(1);
    CUnitActEdge toVariable;
    toVariable.m_bindOperand.variable = &variable;
    CUnitActEdge toProperty;
    toProperty.m_operand = 1;
    BindToChild(toProperty, toProperty.m_bindOperand, 0);
    CUnitActEdge unbound;
    unbound.m_operand = 1;
    const struct
    {
        const char* what;
        CUnitActEdge* edge;
        int code;
    } cases[] = {{"variable", &toVariable, VT_RUNTIME}, {"property", &toProperty, VT_INT}, {"unbound", &unbound, VT_INT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CUnitValue v = c.edge->GetValue();
        EXPECT_EQ(v.Code(), c.code);
        if (c.code == VT_INT) {
            EXPECT_EQ(v.Bits32(), 0u);
        }
    }
}

// Always dynamic: path (length byte, characters, binding), filter, then the
// nine parameters in their widths, narrower ones taking their low bits.
TEST(EnumerateAction, DownloadRecordByHand)
{
    // The parameter widths are 2, 2, 4, 1, 4, 2, 4, 4 and 4 bytes. So 70000 (0x11170) goes as
    // 0x1170, bytes 70 11, and 0x103 goes as the single byte 03. The two leading zeros are the
    // empty path's length and its unbound binding.
    CUnitActEnumerate e;
    e.SetFilter("txt");
    e.SetParam1(70000);
    e.SetParam2(2);
    e.SetParam3(3);
    e.SetParam4(0x103);
    e.SetParam5(5);
    e.SetParam6(6);
    e.SetParam7(7);
    e.SetParam8(8);
    e.SetParam9(-1);
    int counted = 0;
    const Bytes bytes = Download(e, &counted);
    EXPECT_EQ(bytes, Cat(Head(0x5F, 0xFF), {0, 0, 3, 't', 'x', 't', 0x70, 0x11, 2, 0, 3, 0, 0, 0, 0x03, 5, 0, 0, 0, 6, 0,
                                            7, 0, 0, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(counted, int(bytes.size()));

    CUnitActEnumerate bound;
    bound.SetPath("d");
    BindToChild(bound, bound.m_bindPath, 0);
    const Bytes b = Download(bound);
    // The binding sits between the path's characters and the filter's length byte, here 0 for an
    // empty filter.
    EXPECT_EQ(Bytes(b.begin() + kHeadWithChild, b.begin() + kHeadWithChild + 7), Cat(Cat({1, 'd'}, kBound0), {0}));
}

TEST(EnumerateAction, ProjectRecordKeepsEverything)
{
    CUnitActEnumerate e;
    e.SetPath("a");
    e.SetFilter("*");
    for (int n = 0; n < 9; ++n)
        e.m_params[size_t(n)] = n + 1;
    const Bytes bytes = CUnitRecord::ToBytes(e);
    // Here lengths and parameters take 32 bits each, and only the path is followed by a binding.
    // The comparison runs from the end of the record, so the common action part in front need not
    // be spelled out.
    Bytes tail = Cat(Cat({0x01, 0x00, 1, 0, 0, 0, 'a'}, kUnbound), {1, 0, 0, 0, '*'});
    for (int n = 1; n <= 9; ++n)
        tail = Cat(tail, {uint8_t(n), 0, 0, 0});
    EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);
    ExpectRecordsRoundTrip({&e});
    auto again = CUnitRecord::FromBytes(bytes, MakeLinkable);
    ASSERT_TRUE(again);
    auto& copy = static_cast<CUnitActEnumerate&>(*again);
    EXPECT_EQ(copy.GetPath(), "a");
    EXPECT_EQ(copy.GetFilter(), "*");
    EXPECT_EQ(copy.GetParam9(), 9);

    // Path and filter go with one length byte: a longer one is refused.
    CUnitActEnumerate longFilter;
    // 256 is the first length that a byte cannot hold; ToBytes reports the refusal by returning no
    // bytes.
    longFilter.SetFilter(std::string(256, 'f'));
    std::string error;
    EXPECT_TRUE(CUnitRecord::ToBytes(longFilter, &error).empty());
    EXPECT_EQ(e.GetPropertyCount(), 1);
    EXPECT_EQ(e.GetPropertyIndex(&e.m_path), 0);
    EXPECT_EQ(e.GetValue().Code(), VT_RUNTIME);
}
