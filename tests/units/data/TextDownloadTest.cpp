/*
 * Checks the bytes that a text unit writes for the panel and what it adds to the shared tables on
 * the way. Each test makes a unit, passes it with the fixture's compile context to Download, and
 * compares the record with bytes put together by hand. The font table, the picture pool and the
 * Chinese font flag live in that context and add up over several downloads, so tests that count
 * entries clear the fonts first.
 */
#include "TextTestSupport.h"

#include "compile/DownloadFontTable.h"
#include "model/PanelPixelData.h"

using namespace texttest;

namespace {

// What follows a value that can be bound: a single 0 without a variable, or three bytes with one.
// A bound field therefore moves everything after it by two bytes.
const Bytes none = B(0);
const Bytes var = B(1, 1, 0);

class TextDownload : public TextTest
{
protected:
    void SetUp() override
    {
        // The base is set up first, then the panel. 24 colour bits make a colour three bytes long
        // and 16 coordinate bits make a coordinate two, and the expected records rely on both.
        TextTest::SetUp();
        PanelFormat panel;
        panel.g_ColorBits = 24;
        panel.g_CoordBits = 16;
        compile.SetPanel(panel);
        compile.fontTable = &fonts;
    }

    std::unique_ptr<CUnitText> Display(int kind)
    {
        auto u = MakeText();
        u->m_kind = kind;
        u->m_hAlign = 1;
        u->m_textWidth = 8;
        u->m_bindValue.variable = AddVar(*u, CUnitValue::None(VT_RUNTIME));
        return u;
    }

    // x, y, height, width, alignments, colours and transparent of MakeText.
    static Bytes Common()
    {
        // The height, 40, is written before the width, 30. The 1 is the horizontal alignment set
        // by Display, so these bytes fit units from Display and not a bare MakeText.
        return B(10, 0) + none + B(20, 0) + none + B(40, 0) + none + B(30, 0) + none + B(1) + none + B(0) + none +
               Col(0x00405060) + none + B(0) + none + Col(0x00102030) + none;
    }

    // Declared before the context that points to it, so it is destroyed after it.
    CDownloadFontTable fonts;
    CUnitCompileContext compile;
};

} // namespace

TEST_F(TextDownload, DisplayRecordsByHand)
{
    auto text = Display(CUnitText::KindText);
    // After the common part and the variable come the width 8, font index 0, 0xFFFF for no system
    // font, and 0 for no time. The timed unit below ends in 1, 4, 1 instead: the switch, the
    // layout and the leading zeros. Both use font 0, so the number's font gets index 1.
    EXPECT_EQ(Download(*text, compile),
              HeadWithVar(0x11, 255) + Common() + B(0) + var + B(8) + U16(0) + U16(0xFFFF) + B(0));
    auto timed = Display(CUnitText::KindText);
    timed->m_displayMode = CUnitText::ModeDateTime;
    timed->m_timeFormat = 4;
    timed->m_leadingZeros = 1;
    EXPECT_EQ(Download(*timed, compile),
              HeadWithVar(0x11, 255) + Common() + B(0) + var + B(8) + U16(0) + U16(0xFFFF) + B(1, 4, 1));
    auto number = Display(CUnitText::KindNumber);
    number->m_format = 2;
    number->m_decimals = 3;
    EXPECT_EQ(Download(*number, compile),
              HeadWithVar(0x12, 255) + Common() + B(0) + var + B(2) + B(8) + none + B(3) + none + B(0) + none +
                  U16(1) + B(0));
    ASSERT_EQ(fonts.GetCount(), 2u);
    EXPECT_EQ(fonts.GetAt(0).kind, uint32_t(FontTableEntry::TextFont));
    EXPECT_EQ(fonts.GetAt(1).kind, uint32_t(FontTableEntry::NumberFont));
    EXPECT_EQ(fonts.GetAt(1).logFont, ArialFont());
    EXPECT_EQ(fonts.GetAt(1).textColor, 0x00405060u);
}

TEST_F(TextDownload, FontEntriesAreShared)
{
    struct Case
    {
        const char* name;
        void (*change)(CUnitText&);
        bool shared;
    };
    const Case cases[] = {
        {"same font", [](CUnitText&) {}, true},
        {"only transparent differs", [](CUnitText& u) { u.m_transparent = 1; }, true},
        {"only text colour differs, no effects", [](CUnitText& u) { u.m_textColor = 1; }, true},
        {"another face", [](CUnitText& u) { u.m_font.SetFaceName("Courier"); }, false},
        {"another mode's font kind", [](CUnitText& u) { u.m_displayMode = CUnitText::ModePassword; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fonts.RemoveAll();
        auto first = Display(CUnitText::KindNumber);
        auto second = Display(CUnitText::KindNumber);
        c.change(*second);
        Download(*first, compile);
        Download(*second, compile);
        EXPECT_EQ(fonts.GetCount(), c.shared ? 1u : 2u);
    }
    // With a shadow on both, the colours count.
    fonts.RemoveAll();
    auto first = Display(CUnitText::KindNumber);
    auto second = Display(CUnitText::KindNumber);
    // Set on both units, so that the text colour remains their only difference.
    first->EditEffects().words[STextEffects::ShadowOn] = 1;
    second->EditEffects().words[STextEffects::ShadowOn] = 1;
    second->m_textColor = 1;
    Download(*first, compile);
    Download(*second, compile);
    EXPECT_EQ(fonts.GetCount(), 2u);
}

TEST_F(TextDownload, SystemFontInAChineseInterfaceNeedsTheCjkGlyphs)
{
    for (const char* language : {"Chinese", "English"}) {
        SCOPED_TRACE(language);
        fonts.RemoveAll();
        // The context serves both languages, so the flag left by the Chinese round must be cleared
        // before the English one.
        compile.g_ChineseFontNeeded = false;
        compile.languageName = language;
        auto u = Display(CUnitText::KindText);
        u->m_systemFont = 1;
        const Bytes record = Download(*u, compile);
        const bool chinese = std::string(language) == "Chinese";
        // The last five bytes are the font index, the system font index and the time switch, two,
        // two and one byte long.
        const Bytes tail(record.end() - 5, record.end());
        EXPECT_EQ(tail, U16(0) + U16(chinese ? 1 : 0xFFFF) + B(0));
        EXPECT_EQ(compile.g_ChineseFontNeeded, chinese);
        ASSERT_EQ(fonts.GetCount(), chinese ? 2u : 1u);
        if (chinese) {
            EXPECT_EQ(fonts.GetAt(1).kind, uint32_t(FontTableEntry::SystemFont));
        }
    }
}

TEST_F(TextDownload, StaticTextCarriesItsGlyphImage)
{
    auto u = MakeText();
    u->m_text = "Hello";
    const Bytes record = Download(*u, compile);
    // Makes the fixed offsets below valid: the head and common fields take 23 bytes, the image
    // height and width 4 and the mask size 4, so the mask starts at byte 31.
    ASSERT_GT(record.size(), 30u);
    EXPECT_EQ(record[0], 0x0F);
    EXPECT_EQ(record[1], 0) << "no binding: not dynamic";
    // After the 6-byte head: x, y, height, width, alignments, colours.
    const size_t at = 6 + 8 + 2 + 3 + 1 + 3;
    const int h = record[at] | record[at + 1] << 8;
    const int w = record[at + 2] | record[at + 3] << 8;
    EXPECT_GT(h, 0);
    EXPECT_GT(w, 0);
    const size_t maskSize = GetImageDataSize(compile.Panel(), w, h, 1);
    EXPECT_EQ(record.size(), at + 4 + 4 + maskSize);
    EXPECT_EQ(Bytes(record.begin() + std::ptrdiff_t(at + 4), record.begin() + std::ptrdiff_t(at + 8)),
              U32(uint32_t(maskSize)));
    EXPECT_TRUE(std::any_of(record.begin() + std::ptrdiff_t(at + 8), record.end(), [](uint8_t b) { return b != 0; }))
        << "the glyphs set bits";

    // A binding on x alone makes it dynamic, every counted binding written.
    u->m_bindX.variable = AddVar(*u, CUnitValue::None(VT_RUNTIME));
    const Bytes bound = Download(*u, compile);
    EXPECT_EQ(bound[1], 255);
    // With a binding x starts at byte 10, no longer at 6, and each value is now followed by its
    // binding bytes.
    EXPECT_EQ(Bytes(bound.begin() + 10, bound.begin() + 10 + 2 + 3 + 2 + 1 + 2 + 1),
              B(10, 0) + var + B(20, 0) + none + B(40, 0) + none);
}

TEST_F(TextDownload, StaticTextWithEffectsGoesToThePicturePool)
{
    auto u = MakeText();
    u->EditEffects().words[STextEffects::ShadowOn] = 1;
    u->m_transparent = 1;
    const Bytes record = Download(*u, compile);
    // Only 18 bytes: no colours and no glyph mask, as the picture goes to the pool.
    EXPECT_EQ(record, B(0x10, 0, 0, 0, 0, 0) + B(10, 0, 20, 0, 40, 0, 30, 0) + B(0, 0) + U16(0));
    EXPECT_EQ(compile.g_PicturePool.GetCount(), 1);
}
