#include "units/actions/UnitActComsend.h"

#include "ActionRecordSupport.h"
#include "model/TestUnits.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

Bytes Parsed(const std::string& text)
{
    uint8_t buf[CUnitActComsend::kMaxBytes];
    const int n = CUnitActComsend::ParseByteText(text, buf);
    EXPECT_EQ(CUnitActComsend::ParseByteText(text, nullptr), n) << "counting agrees";
    return Bytes(buf, buf + n);
}

} // namespace

TEST(ComsendAction, FactoryMakesIt) { ExpectFactoryMakes({CUnitActComsend::kTypeKey}); }

TEST(ComsendAction, SendTextToBytes)
{
    const std::string letters254(254, 'a');
    Bytes with01(254, 'a');
    with01.push_back(0x01);
    const struct
    {
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"0x41,0X42,C", {0x41, 0x42, 0x43}},
        {"0x141", {0x41}},
        {"0x", {0x00}},
        {"0xZZ", {0x00}},
        {"0x4G", {0x04}},
        {"ab,,cd,", {'a', 'b', 'c', 'd'}},
        {"", {}},
        {",", {}},
        {" 0x41", {' ', '0', 'x', '4', '1'}},
        {"x0x41", {'x', '0', 'x', '4', '1'}},
        {std::string(300, 'z'), Bytes(255, 'z')},
        {letters254 + ",0x01,0x02", with01},
        {letters254 + ",bc", Cat(Bytes(254, 'a'), {'b'})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(Parsed(c.text), c.bytes);
    }
}

// Port, count and bytes; without a bound value the size still counts both
// bindings: two zero bytes follow in the compiled screen.
TEST(ComsendAction, DownloadRecordsByHand)
{
    CUnitActComsend send;
    send.m_sendText = "0x41,BC";
    EXPECT_EQ(DownloadCountedBeyond(send, 2), Cat(Head(0x4C, 0), {0x01, 0x03, 0x41, 'B', 'C'}));

    CUnitActComsend empty;
    empty.m_operand = 0x102;
    EXPECT_EQ(DownloadCountedBeyond(empty, 2), Cat(Head(0x4C, 0), {0x02, 0x00}));

    // A bound port: both bindings follow, the text's unbound as one zero byte.
    CUnitActComsend bound;
    bound.m_sendText = "A";
    BindToChild(bound, bound.m_bindOperand, 0);
    ExpectBoundFields({{"bound port", &bound, 0xFF, Cat(Cat({0x01}, kBound0), {0x01, 'A', 0x00})}});
}

// Version 0, the text with its zero after a length that counts it, the text
// binding; a text beyond the 16-bit length is refused.
TEST(ComsendAction, ProjectRecordByHand)
{
    CUnitActComsend send;
    send.m_sendText = "hi";
    const Bytes bytes = CUnitRecord::ToBytes(send);
    const Bytes tail = Cat({0x00, 0x00, 0x03, 0x00, 'h', 'i', 0x00}, kUnbound);
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);
    CUnitActComsend other;
    other.m_operand = 3;
    ExpectRecordsRoundTrip({&send, &other});

    CUnitActComsend longText;
    longText.m_sendText = std::string(CUnitActComsend::kMaxText, 'x');
    std::string error;
    EXPECT_FALSE(CUnitRecord::ToBytes(longText, &error).empty()) << error;
    longText.m_sendText += 'x';
    EXPECT_TRUE(CUnitRecord::ToBytes(longText, &error).empty());
}

// A constant text source becomes the send text one character per item, so
// the characters go as they are; a source known only on the panel stays.
TEST(ComsendAction, FoldingATextSource)
{
    testunits::TestVar text;
    text.value = CUnitValue::Text("0x7");
    CUnitActComsend send;
    send.m_sendText = "old";
    send.m_bindText.variable = &text;
    send.FoldConstantBindings();
    EXPECT_TRUE(send.m_bindText.IsEmpty());
    EXPECT_EQ(send.m_sendText, "0,x,7");
    EXPECT_EQ(DownloadCountedBeyond(send, 2), Cat(Head(0x4C, 0), {0x01, 0x03, '0', 'x', '7'}));

    testunits::TestVar runtime;
    CUnitActComsend kept;
    kept.m_bindText.variable = &runtime;
    kept.FoldConstantBindings();
    EXPECT_TRUE(kept.m_bindText.IsBound());

    EXPECT_EQ(send.GetPropertyCount(), 2);
    EXPECT_EQ(send.GetPropertyIndex(&send.m_sendText), 1);
    EXPECT_EQ(send.GetPropertyValue(0).Bits32(), 1u);
}
