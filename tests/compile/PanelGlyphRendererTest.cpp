#include "compile/DownloadFontTable.h"
#include "compile/PanelGlyphRenderer.h"
#include "model/FontTableEntry.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelPixelData.h"
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

#include <QFont>

#include <bit>
#include <climits>

namespace {

using Bytes = std::vector<uint8_t>;

PanelFormat Panel(int colorBits, int layout = 0)
{
    PanelFormat f;
    f.g_ColorBits = colorBits;
    f.imageDataLayout = layout;
    if (colorBits <= 8) {
        f.g_PanelPalette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
        f.g_PaletteValues = {0, 1, 2, 3};
    }
    return f;
}

SLogFont LogFont(const char* face, int height, int weight = 400)
{
    SLogFont f;
    f.SetFaceName(face);
    f.lfHeight = height;
    f.lfWeight = weight;
    return f;
}

int SetBits(const Bytes& mask)
{
    int n = 0;
    for (size_t i = 4; i < mask.size(); ++i)
        n += std::popcount(mask[i]);
    return n;
}

uint32_t Size32(const Bytes& b, size_t at = 0)
{
    CByteReader r(b);
    r.Seek(at);
    return r.U32();
}

} // namespace

// A plain glyph is a mask record of the character's width and the font's
// height in the panel's layout; letters have ink, a space has none.
TEST(PanelGlyphRenderer, PlainGlyphSizesFollowTheMaskForm)
{
    struct Case
    {
        const char* face;
        int height;
        int layout;
    };
    const Case cases[] = {{"Arial", -12, 0}, {"Times New Roman", -20, 0}, {"Courier New", 16, 1}, {"", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << " " << c.height << " layout " << c.layout);
        const PanelFormat panel = Panel(1, c.layout);
        CPanelGlyphRenderer r(panel, LogFont("SimSun", -16));
        const SLogFont font = LogFont(c.face, c.height);
        const uint16_t height = r.GetFontHeight(font);
        EXPECT_GT(height, 0);
        for (uint8_t ch : {uint8_t('A'), uint8_t('g'), uint8_t(' '), uint8_t(0), uint8_t(0xE9)}) {
            const uint16_t width = r.GetCharWidth(ch, font);
            const Bytes glyph = r.RenderGlyph(ch, font, height);
            const size_t n = GetImageDataSize(panel, width, height, 1);
            ASSERT_EQ(glyph.size(), n + 4) << int(ch);
            EXPECT_EQ(Size32(glyph), n);
            if (ch == 'A' || ch == 'g') {
                EXPECT_GT(SetBits(glyph), 0) << int(ch);
            }
            if (ch == ' ') {
                EXPECT_EQ(SetBits(glyph), 0);
            }
        }
    }
}

TEST(PanelGlyphRenderer, CjkGlyphsHaveTheSampleSize)
{
    if (!CPanelGlyphRenderer::HasCjkFont())
        GTEST_SKIP() << "no CJK font installed";
    const PanelFormat panel = Panel(1);
    CPanelGlyphRenderer r(panel, LogFont("\xCB\xCE\xCC\xE5", -16)); // SimSun in GBK
    const uint16_t w = r.GetCjkCharWidth();
    const uint16_t h = r.GetCjkCharHeight();
    EXPECT_GE(w, 12);
    EXPECT_GE(h, 12);
    EXPECT_EQ(CPanelGlyphRenderer::CjkText(0xB0A1), QString(QChar(0x554A)));
    for (uint16_t code : {uint16_t(0xB0A1), uint16_t(0xB9FA), uint16_t(0xD7F9)}) {
        const Bytes glyph = r.RenderCjkGlyph(code, w, h);
        ASSERT_EQ(glyph.size(), GetImageDataSize(panel, w, h, 1) + 4);
        EXPECT_GT(SetBits(glyph), 10) << std::hex << code;
    }
}

// A colour glyph body is a mask record (set bits transparent), the pixel
// byte count and the pixels, all of the entry's width and the font height.
TEST(PanelGlyphRenderer, ColourGlyphBodyLayout)
{
    struct Case
    {
        const char* what;
        int colorBits;
        int effect;
        uint32_t fillKind;
    };
    const Case cases[] = {
        {"outline, 16 bits", 16, 1, 0},  {"hatch fill, 8 bits", 8, 2, 1}, {"gradient fill, 24 bits", 24, 2, 2},
        {"effect switch, 32 bits", 32, 0, 0}, {"gradient fill, 16 bits", 16, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelFormat panel = Panel(c.colorBits);
        if (c.colorBits == 16) {
            panel.g_RedLength = panel.g_GreenLength = panel.g_BlueLength = 4;
            for (int i = 0; i < 16; ++i) {
                panel.redLevelTable.push_back(uint8_t(i * 17));
                panel.greenLevelTable.push_back(uint8_t(i * 17));
                panel.blueLevelTable.push_back(uint8_t(i * 17));
            }
            panel.BuildLevelLookups();
        }
        CPanelColorQuantizer quantizer(panel);
        CPanelGlyphRenderer r(panel, LogFont("SimSun", -16), &quantizer);
        FontTableEntry e;
        e.kind = FontTableEntry::TextFont;
        e.logFont = LogFont("Arial", -24, 700);
        e.effects[size_t(c.effect)] = 1;
        e.effects[FontTableEntry::OutlineWidth] = 3;
        e.effects[FontTableEntry::OutlineColor] = 0x0000FF;
        e.effects[FontTableEntry::FillKind] = c.fillKind;
        e.effects[FontTableEntry::MiddleStop] = std::bit_cast<uint32_t>(0.5f);
        e.effects[FontTableEntry::FillColor1 + 2] = 0xFF0000;
        e.effects[FontTableEntry::FillColor1 + 4] = 0x00FF00;
        e.textColor = 0x00FFFF;
        e.transparent = 0;
        const uint16_t height = r.GetCustomFontHeight(e);
        EXPECT_GT(height, 0);
        for (uint8_t ch : {uint8_t('W'), uint8_t('i'), uint8_t(' ')}) {
            const IGlyphRenderer::ColourGlyph g = r.RenderScreenTexts(e, ch);
            const size_t maskBytes = GetImageDataSize(panel, g.width, height, 1);
            const size_t pixelBytes = GetImageDataSize(panel, g.width, height, c.colorBits);
            ASSERT_EQ(g.body.size(), 4 + maskBytes + 4 + pixelBytes) << int(ch);
            EXPECT_EQ(Size32(g.body), maskBytes);
            EXPECT_EQ(Size32(g.body, 4 + maskBytes), pixelBytes);
            // The entry width is the narrowed box, within a pixel of the
            // advance (plus half the outline).
            int expectWidth = r.GetCharWidth(ch, e.logFont) + (c.effect == 1 ? 2 : 0);
            EXPECT_LE(std::abs(int(g.width) - expectWidth), 1) << int(ch);
            if (ch == 'W') {
                // Some pixels are the text's, some are transparent.
                const Bytes mask(g.body.begin(), g.body.begin() + long(4 + maskBytes));
                EXPECT_GT(SetBits(mask), 0);
                EXPECT_LT(SetBits(mask), int(g.width) * height);
            }
        }
    }
}

// Windows faces map to the installed stand-ins; a damaged height does not
// make a huge font.
TEST(PanelGlyphRenderer, FontsFromLogFonts)
{
    EXPECT_EQ(CPanelGlyphRenderer::SubstituteFace("arial"), "Liberation Sans");
    EXPECT_EQ(CPanelGlyphRenderer::SubstituteFace("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(CPanelGlyphRenderer::SubstituteFace(" Courier New "), "Liberation Mono");
    EXPECT_EQ(CPanelGlyphRenderer::SubstituteFace(QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93")), "WenQuanYi Zen Hei");
    EXPECT_EQ(CPanelGlyphRenderer::SubstituteFace("DejaVu Sans"), "DejaVu Sans");

    for (int height : {INT_MIN, INT_MAX, -5000, 0}) {
        SCOPED_TRACE(height);
        const QFont f = CPanelGlyphRenderer::MakeFont(LogFont("Arial", height, INT_MIN));
        EXPECT_GE(f.pixelSize(), 1);
        EXPECT_LE(f.pixelSize(), 1024);
    }
    EXPECT_FALSE(CPanelGlyphRenderer::IsFaceInstalled(LogFont("No Such Face Anywhere", -12)));
    EXPECT_TRUE(CPanelGlyphRenderer::IsFaceInstalled(LogFont("Arial", -12)));
}

// A character the face does not have (a control code) is as wide as the
// face's own missing-character glyph, however many other faces the process
// has drawn with since: the width must not follow the face Qt would borrow
// a glyph from. A tab is one character, not a tab stop.
TEST(PanelGlyphRenderer, ControlCodesKeepTheFacesOwnWidth)
{
    const PanelFormat panel = Panel(1);
    CPanelGlyphRenderer r(panel, LogFont("SimSun", -16));
    const SLogFont fonts[] = {LogFont("Arial", -12), LogFont("Times New Roman", -16), LogFont("Courier New", 20)};
    const uint8_t codes[] = {0, 1, 8, 9, 10, 11, 13, 14, 31, 127, 129};
    auto widths = [&] {
        std::vector<uint16_t> out;
        for (const SLogFont& f : fonts)
            for (uint8_t c : codes)
                out.push_back(r.GetCharWidth(c, f));
        return out;
    };
    const std::vector<uint16_t> before = widths();
    for (uint16_t w : before)
        EXPECT_GT(w, 0);
    EXPECT_LT(r.GetCharWidth(9, fonts[0]), 3 * r.GetCharWidth('W', fonts[0])) << "no tab stop";
    // Faces with glyphs of their own for the control codes, and CJK glyphs.
    if (CPanelGlyphRenderer::HasCjkFont()) {
        const uint16_t w = r.GetCjkCharWidth(), h = r.GetCjkCharHeight();
        r.RenderCjkGlyph(0xB0A1, w, h);
        for (uint8_t c : codes)
            r.RenderGlyph(c, LogFont("SimSun", -12), 12);
    }
    for (uint8_t c : codes)
        r.RenderGlyph(c, LogFont("DejaVu Sans", -12), 12);
    EXPECT_EQ(widths(), before);
    // The glyph drawn is as wide as its entry says.
    for (const SLogFont& f : fonts)
        for (uint8_t c : codes) {
            const uint16_t height = r.GetFontHeight(f);
            EXPECT_EQ(r.RenderGlyph(c, f, height).size(), GetImageDataSize(panel, r.GetCharWidth(c, f), height, 1) + 4);
        }
}
