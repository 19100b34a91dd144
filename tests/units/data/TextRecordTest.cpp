/*
 * Checks how a text unit is saved, read back, bound and copied, partly by comparing its record
 * with bytes put together by hand. The helpers build a styled unit, the own part expected for it,
 * and a round trip that saves, reads and saves again. Records of older versions are joined from a
 * base part carrying the text key and a hand-written own part. A change to the record's layout
 * therefore has to be made in these expected bytes as well as in the unit. The later tests turn to
 * properties, folding, attribute copying and the factory's defaults.
 */
#include "TextTestSupport.h"

#include <cstring>
#include <functional>

using namespace texttest;

namespace {

// Own part of MakeText() with centre / bottom alignment, transparent, date
// and time mode, layout 5 and no auxiliary text.
Bytes TextPart(const Bytes& value)
{
    // After the version come system font, kind, format and leading zeros, one byte each, then the
    // value. B(2, 9, 1) is decimals, text width and transparency. U16(0) stands for the absent
    // auxiliary text; a text that is present has a length of at least 1, for its closing zero. The
    // last two bytes are display mode and time format, which version 7 does not have.
    return U16(8) + B(0, 1, 0, 0) + value + B(1, 2) + U32(0x00102030) + U32(0x00405060) + ArialBytes() +
           B(2, 9, 1) + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound +
           kUnbound + DefaultEffectBytes() + U16(0) + kUnbound + B(1, 5);
}

// Holds the settings that TextPart() spells out as literals, so a value changed here has to be
// changed there too.
std::unique_ptr<CUnitText> Styled()
{
    auto u = MakeText();
    u->m_hAlign = 1;
    u->m_vAlign = 2;
    u->m_transparent = 1;
    u->m_displayMode = CUnitText::ModeDateTime;
    u->m_timeFormat = 5;
    return u;
}

void CheckTextRoundTrip(const CUnit& unit)
{
    // These bytes serve three times: for the announced size, as input to the reader and as what
    // the second save must give.
    const Bytes first = CUnitRecord::ToBytes(unit);
    EXPECT_EQ(size_t(unit.GetSaveSize()), first.size());
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(first, &ShapeUnitFactory, &error);
    // A failure here leaves only this helper; the calling test goes on with its next case.
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
    // Each shorter prefix, down to the empty one, must be refused. A reader that took a missing
    // last field for its default would fail here.
    for (size_t n = 0; n < first.size(); ++n) {
        const Bytes cut(first.begin(), first.begin() + std::ptrdiff_t(n));
        EXPECT_EQ(CUnitRecord::FromBytes(cut, &ShapeUnitFactory), nullptr) << "record cut to " << n << " bytes";
    }
}

Bytes BaseWithKey()
{
    testunits::TestRect probe;
    probe.m_x = 1;
    Bytes base = BasePart(probe);
    // The base part starts with the type key of the unit it was taken from. Replacing these four
    // bytes makes the reader create a text unit while the rest of the base stays valid.
    const Bytes k = U32(CUnitText::kTypeKey);
    std::copy(k.begin(), k.end(), base.begin());
    return base;
}

// The length is 16 bits wide and counts the closing zero: "Hi" gives 3, 0, 'H', 'i', 0.
Bytes Text16(const std::string& s) { return U16(uint16_t(s.size() + 1)) + Bytes(s.begin(), s.end()) + B(0); }

class TextRecord : public TextTest
{
};

} // namespace

TEST_F(TextRecord, OwnPartOfEveryValueFormByHand)
{
    struct Case
    {
        const char* name;
        int kind, format;
        Bytes value;
    };
    double d = 2.5;
    uint64_t bits;
    // The record keeps the double as two 32-bit halves, low half first. 2.5 has the bits
    // 0x4004000000000000, so the halves are 0 and 0x40040000.
    std::memcpy(&bits, &d, 8);
    const Case cases[] = {
        {"text", 1, 0, Text16("Hi")},
        {"decimal", 0, 0, U32(uint32_t(-7))},
        {"float", 0, 2, U32(uint32_t(bits)) + U32(uint32_t(bits >> 32))},
        {"unsigned", 0, 3, U32(uint32_t(-7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto u = Styled();
        u->m_kind = c.kind;
        u->m_format = c.format;
        // Both numbers are set in each case, so kind and format alone decide which value is
        // written. The -7 is stored as 0xFFFFFFF9 for the decimal and the unsigned format alike.
        u->m_intValue = -7;
        u->m_doubleValue = 2.5;
        Bytes want = TextPart(c.value);
        // Offset 3 follows the two version bytes and the system font; the format comes right
        // behind the kind.
        want[3] = uint8_t(c.kind);
        want[4] = uint8_t(c.format);
        const Bytes got = OwnPart(*u);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "at " << i;
        CheckTextRoundTrip(*u);
    }
}

TEST_F(TextRecord, BindingsEffectsAndAuxiliaryTextRoundTrip)
{
    auto u = Styled();
    u->m_bindTextWidth.variable = AddVar(*u, CUnitValue::Int(3));
    u->m_bindDecimals.variable = AddVar(*u, CUnitValue::Int(1));
    // Two bindings share one variable, so the unit has two variables for three bindings, and the
    // record must bring that sharing back.
    u->m_bindAuxText.variable = u->m_bindTextWidth.variable;
    u->m_auxText = "second";
    u->m_systemFont = 1;
    u->m_leadingZeros = 1;
    u->EditEffects().words[STextEffects::FillOn] = 1;
    u->EditEffects().words[STextEffects::FillKind] = 2;
    CheckTextRoundTrip(*u);
    auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*u), &ShapeUnitFactory);
    auto* text = dynamic_cast<CUnitText*>(back.get());
    ASSERT_NE(text, nullptr);
    // Bindings are raw pointers, so after a read they have to point at variables of the new unit,
    // found in the order in which they were added.
    EXPECT_EQ(text->m_bindTextWidth.variable, text->m_vars[0].get());
    EXPECT_EQ(text->m_bindDecimals.variable, text->m_vars[1].get());
    EXPECT_FALSE(text->m_bindValue.IsBound());
    EXPECT_EQ(text->m_auxText, std::optional<std::string>("second"));
    EXPECT_EQ(text->m_systemFont, 1);
    EXPECT_TRUE(text->Effects().IsSet()) << "the fill switch alone sets the effects";
}

TEST_F(TextRecord, OlderVersionsRead)
{
    const Bytes arial = ArialBytes();
    // The short font keeps the first 38 of the 60 bytes: five 32-bit fields, eight single bytes
    // and 10 characters of the face name, enough for "Arial" and its zero.
    const Bytes font38(arial.begin(), arial.begin() + 38);
    // Versions 1 and 2 have eight bindings. The version 4 case adds a ninth, and version 7 another
    // one behind the auxiliary text.
    const Bytes eightUnbound = kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound;
    const Bytes tail = B(1, 2) + U32(0x00102030) + U32(0x00405060);
    struct Case
    {
        const char* name;
        Bytes part;
        void (*check)(const CUnitText&);
    };
    const Case cases[] = {
        {"1: one-byte text length", U16(1) + B(1, 0) + B(3, 'H', 'i', 0) + tail + font38 + B(2, 9, 0) + eightUnbound,
         [](const CUnitText& u) {
             EXPECT_EQ(u.m_text, "Hi");
             EXPECT_EQ(u.m_font.FaceName(), "Arial");
         }},
        {"1: a float display", U16(1) + B(0, 2) + U32(0) + U32(0x40040000) + tail + font38 + B(2, 9, 0) + eightUnbound,
         [](const CUnitText& u) { EXPECT_EQ(u.m_doubleValue, 2.5); }},
        {"2: short font, nothing newer", U16(2) + B(1, 0) + Text16("Hi") + tail + font38 + B(2, 9, 0) + eightUnbound,
         [](const CUnitText& u) {
             // Fields that came after version 2 must take their defaults, not whatever bytes
             // follow.
             EXPECT_EQ(u.m_leadingZeros, 0);
             EXPECT_EQ(u.m_displayMode, 0);
             EXPECT_EQ(u.m_timeFormat, 0);
             // The weight is in bytes 16 to 19 of the font, so it survives the cut to 38 bytes.
             EXPECT_EQ(u.m_font.lfWeight, 400);
             EXPECT_EQ(u.Effects(), STextEffects::Default());
             EXPECT_FALSE(u.m_auxText.has_value());
         }},
        {"4: leading zeros, full font", U16(4) + B(1, 0, 1) + Text16("Hi") + tail + ArialBytes() + B(2, 9, 0) +
                                            eightUnbound + kUnbound,
         [](const CUnitText& u) {
             EXPECT_EQ(u.m_leadingZeros, 1);
             EXPECT_EQ(u.m_systemFont, 0);
         }},
        {"7: auxiliary text, no display mode", U16(7) + B(1, 1, 0, 0) + Text16("Hi") + tail + ArialBytes() +
                                                   B(2, 9, 0) + eightUnbound + kUnbound + DefaultEffectBytes() +
                                                   Text16("aux") + kUnbound,
         [](const CUnitText& u) {
             // The leading 1 of the four bytes is the system font; the second is the kind, here
             // text.
             EXPECT_EQ(u.m_systemFont, 1);
             EXPECT_EQ(u.m_auxText, std::optional<std::string>("aux"));
             EXPECT_EQ(u.m_displayMode, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const Bytes record = BaseWithKey() + c.part;
        auto unit = CUnitRecord::FromBytes(record, &ShapeUnitFactory, &error);
        auto* text = dynamic_cast<CUnitText*>(unit.get());
        ASSERT_NE(text, nullptr) << error;
        EXPECT_EQ(text->m_hAlign, 1);
        EXPECT_EQ(text->m_vAlign, 2);
        EXPECT_EQ(text->m_backColor, 0x00102030u);
        EXPECT_EQ(text->m_textColor, 0x00405060u);
        c.check(*text);
        // Written back in the current version.
        EXPECT_EQ(OwnPart(*text)[0], 8);
        for (size_t n = 0; n < record.size(); ++n)
            EXPECT_EQ(CUnitRecord::FromBytes(Bytes(record.begin(), record.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory),
                      nullptr);
    }
}

TEST_F(TextRecord, UnknownVersionsAndOverlongTextsAreRefused)
{
    // 0 lies just below the oldest version read above, 9 just above the one that is written.
    for (uint16_t version : {uint16_t(0), uint16_t(9)}) {
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(BaseWithKey() + U16(version) + Bytes(200, 0), &ShapeUnitFactory, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    auto u = MakeText();
    // With its closing zero the text needs a length of 70001, and 16 bits hold at most 65535. The
    // save has to fail with an empty result instead of storing a wrapped length.
    u->m_text.assign(70000, 'x');
    std::string error;
    EXPECT_TRUE(CUnitRecord::ToBytes(*u, &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST_F(TextRecord, SizesThePanelCannotShowAreRefused)
{
    // A font of 4096 pixels made a 7 GB picture text; an outline or shadow of
    // millions of pixels sized the picture the same way.
    struct Case
    {
        const char* what;
        std::function<void(CUnitText&)> set;
        const char* error; // null: reads
    } cases[] = {
        {"font of 512", [](CUnitText& u) { u.m_font.lfHeight = -512; }, nullptr},
        {"font of 513", [](CUnitText& u) { u.m_font.lfHeight = 513; }, "font 513 pixels high"},
        {"font of -4096", [](CUnitText& u) { u.m_font.lfHeight = -4096; }, "font -4096 pixels high"},
        {"outline of 64", [](CUnitText& u) { u.EditEffects().words[STextEffects::OutlineWidth] = 64; }, nullptr},
        {"outline of 65", [](CUnitText& u) { u.EditEffects().words[STextEffects::OutlineWidth] = 65; },
         "outline 65 pixels wide"},
        {"shadow at -255", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowDistance] = uint32_t(-255); },
         nullptr},
        {"shadow at 2^31-1", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowDistance] = 0x7FFFFFFF; },
         "shadow 2147483647 pixels away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = MakeText();
        c.set(*u);
        std::string error;
        // The limits are enforced by the reader: the save gets no error string, and the expected
        // message comes from FromBytes(). Sizes are judged by magnitude, so -512 passes like 512,
        // and a shadow distance kept as an unsigned word is taken as signed.
        const auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*u), &ShapeUnitFactory, &error);
        EXPECT_EQ(back != nullptr, c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST_F(TextRecord, PropertiesAnswerTheirTypes)
{
    auto u = MakeText();
    EXPECT_EQ(u->GetPropertyCount(), 14);
    std::vector<std::string> names;
    std::vector<int> kinds;
    u->ListProperties(names, kinds);
    // Kinds do not settle the value codes checked below: properties 10 and 12 are both of kind 10,
    // yet one answers VT_U8 and the other VT_ONOFF.
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1, 7, 7, 0, 9, 0, 8, 10, 10, 10, 9}));
    EXPECT_EQ(names[13], "#58011");
    struct Case
    {
        int index, code;
    };
    for (Case c : {Case{4, VT_U8}, Case{5, VT_U8}, Case{6, VT_COLOR}, Case{7, VT_ONOFF}, Case{8, VT_COLOR},
                   Case{9, VT_TEXT}, Case{10, VT_U8}, Case{11, VT_U8}, Case{12, VT_ONOFF}, Case{13, VT_RUNTIME}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(u->GetPropertyValue(c.index).Code(), c.code);
        void* field = nullptr;
        ASSERT_TRUE(u->GetProperty(c.index, &field, nullptr));
        // GetPropertyIndex() undoes GetProperty() by comparing addresses, so each property needs a
        // field of its own.
        EXPECT_EQ(u->GetPropertyIndex(field), c.index);
    }
    u->m_kind = CUnitText::KindNumber;
    u->m_format = 2;
    u->m_doubleValue = 1.5;
    const CUnitValue v = u->GetPropertyValue(9);
    EXPECT_EQ(v.Code(), VT_FLOAT);
    float f;
    // The unit keeps a double but the property answers a 4-byte float. 1.5 is exact in both, so
    // equality can be tested.
    std::memcpy(&f, v.Block().data(), 4);
    EXPECT_EQ(f, 1.5f);
    u->m_format = 0;
    EXPECT_EQ(u->GetPropertyValue(9).Code(), VT_INT);
}

TEST_F(TextRecord, FoldingStoresConstants)
{
    struct Case
    {
        const char* name;
        int kind, format;
        CUnitValue value;
        bool folded;
        void (*check)(const CUnitText&);
    };
    const Case cases[] = {
        {"float display", 0, 2, CUnitValue::Float(3.25f), true,
         [](const CUnitText& u) { EXPECT_EQ(u.m_doubleValue, 3.25); }},
        {"decimal display", 0, 0, CUnitValue::Int(-4), true, [](const CUnitText& u) { EXPECT_EQ(u.m_intValue, -4); }},
        {"string display", 1, 0, CUnitValue::Text("fixed"), true,
         [](const CUnitText& u) { EXPECT_EQ(u.m_text, "fixed"); }},
        {"run-time value stays", 1, 0, CUnitValue::None(VT_RUNTIME), false,
         [](const CUnitText& u) { EXPECT_EQ(u.m_text, "Hi"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto u = MakeText();
        u->m_kind = c.kind;
        u->m_format = c.format;
        // The value goes to the field that kind and format select; width and colour are folded
        // along with it in each case, even when the value itself cannot be.
        u->m_bindValue.variable = AddVar(*u, c.value);
        u->m_bindTextWidth.variable = AddVar(*u, CUnitValue::Int(7));
        u->m_bindTextColor.variable = AddVar(*u, CUnitValue::Color(0x00ABCDEF));
        u->FoldConstantBindings();
        // A folded binding is dropped once its constant is stored. A run-time value has nothing to
        // store, so both the binding and the old text stay.
        EXPECT_EQ(u->m_bindValue.IsBound(), !c.folded);
        EXPECT_FALSE(u->m_bindTextWidth.IsBound());
        EXPECT_EQ(u->m_textWidth, 7);
        EXPECT_EQ(u->m_textColor, 0x00ABCDEFu);
        c.check(*u);
    }
}

TEST_F(TextRecord, CopyTextAttributesLeavesBindingsAndAuxiliaryText)
{
    auto from = MakeText();
    from->m_kind = CUnitText::KindNumber;
    from->m_format = 2;
    from->m_doubleValue = 9.5;
    from->EditEffects().words[STextEffects::ShadowOn] = 1;
    from->m_auxText = "theirs";
    auto to = MakeText();
    // Bound before the copy, to show that the copied value does not release the target's own
    // binding.
    to->m_bindValue.variable = AddVar(*to, CUnitValue::Int(1));
    to->CopyTextAttributes(from.get());
    EXPECT_EQ(to->m_kind, CUnitText::KindNumber);
    EXPECT_EQ(to->m_doubleValue, 9.5);
    EXPECT_TRUE(to->Effects().IsSet());
    EXPECT_TRUE(to->m_bindValue.IsBound());
    EXPECT_FALSE(to->m_auxText.has_value());
}

TEST_F(TextRecord, FactoryMakesTheTextUnit)
{
    auto u = CreateUnitByKey(CUnitText::kTypeKey);
    ASSERT_NE(dynamic_cast<CUnitText*>(u.get()), nullptr);
    auto* text = static_cast<CUnitText*>(u.get());
    EXPECT_EQ(text->m_text, "#170");
    EXPECT_EQ(text->m_textWidth, 9);
    EXPECT_EQ(text->m_decimals, 2);
    // This is the single 1 among the words of DefaultEffectBytes().
    EXPECT_EQ(text->Effects().words[STextEffects::OutlineWidth], 1u);
}
