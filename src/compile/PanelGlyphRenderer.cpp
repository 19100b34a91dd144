#include "compile/PanelGlyphRenderer.h"

#include "model/FontTableEntry.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelPixelData.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/PanelTextFont.h"

#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <iconv.h>

namespace {

// The height of a font selected without one, as the screen drawing takes it.
constexpr int kDefaultFontPixels = 12;
// A damaged LOGFONT must not make every glyph a huge bitmap: no panel shows
// characters taller than this.
constexpr int kMaxFontPixels = 1024;
// The layout box the panel's text units centre their characters in.
constexpr qreal kLayoutBox = 100.0;
// The sample character of the CJK glyph size: GB2312 0xB9FA.
constexpr uint16_t kCjkSample = 0xB9FA;

constexpr const char* kCjkFace = "WenQuanYi Zen Hei";

// Windows faces the project files name, and the installed faces with the
// same metrics or the same character set.
struct FaceSubstitute
{
    const char* windowsFace;
    const char* installedFace;
};
const FaceSubstitute kFaceSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"SimSun", kCjkFace},
    {"NSimSun", kCjkFace},
    {"SimHei", kCjkFace},
    {"KaiTi_GB2312", kCjkFace},
    {"FangSong_GB2312", kCjkFace},
    {"Microsoft YaHei", kCjkFace},
    {"\xE5\xAE\x8B\xE4\xBD\x93", kCjkFace},             // SimSun
    {"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", kCjkFace}, // NSimSun
    {"\xE9\xBB\x91\xE4\xBD\x93", kCjkFace},             // SimHei
};

int RoundAway(qreal v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

QColor ToQColor(uint32_t c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

Qt::BrushStyle HatchPattern(uint32_t style)
{
    // The first six hatch styles have a pattern of their own; the many
    // finer ones are drawn with the nearest dense pattern.
    switch (style) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::FDiagPattern;
    case 3:
        return Qt::BDiagPattern;
    case 4:
        return Qt::CrossPattern;
    case 5:
        return Qt::DiagCrossPattern;
    default:
        return Qt::Dense4Pattern;
    }
}

// A colour glyph box: the character's box narrowed on both sides to the
// glyph width.
QRect GlyphBox(const QRect& box, int glyphWidth)
{
    const int shrink = (box.width() - glyphWidth + 1) / 2;
    const int left = box.left() + shrink;
    const int right = std::max(left, box.left() + box.width() - shrink);
    return QRect(left, box.top(), right - left, box.height());
}

// The scratch image that covers a box with room for an outline.
QRect ScratchArea(const QRect& box, const FontTableEntry& entry)
{
    const int pad = 2 + (entry.OutlineOn() ? int(std::min<uint32_t>(entry.effects[FontTableEntry::OutlineWidth], 64)) : 0);
    return box.adjusted(-pad, -pad, pad, pad);
}

} // namespace

CPanelGlyphRenderer::CPanelGlyphRenderer(const PanelFormat& panel, const SLogFont& systemFont,
                                         const CPanelColorQuantizer* quantizer)
    : m_panel(panel), m_systemFont(systemFont), m_quantizer(quantizer)
{
}

QString CPanelGlyphRenderer::SubstituteFace(const QString& face)
{
    const QString trimmed = face.trimmed();
    for (const FaceSubstitute& s : kFaceSubstitutes)
        if (trimmed.compare(QString::fromUtf8(s.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(s.installedFace);
    return trimmed;
}

QStringList CPanelGlyphRenderer::KnownFaces()
{
    QStringList faces;
    for (const FaceSubstitute& s : kFaceSubstitutes)
        for (const char* face : {s.windowsFace, s.installedFace})
            if (!faces.contains(QString::fromUtf8(face)))
                faces.append(QString::fromUtf8(face));
    return faces;
}

QFont CPanelGlyphRenderer::MakeFont(const SLogFont& f)
{
    const QString face = SubstituteFace(CCodePage::ToQString(f.FaceName()));
    const int64_t height = std::llabs(int64_t(f.lfHeight));
    const int pixels = height == 0 ? kDefaultFontPixels : int(std::min<int64_t>(height, kMaxFontPixels));
    // Panel glyphs are bitmaps: no smoothed edges, so every pixel is ink or
    // not. A character the face lacks (the control codes) is measured and
    // drawn with the face's own glyph for it, never with a glyph borrowed from
    // another installed face: which face Qt would borrow from depends on the
    // faces the process has loaded before, so the same project would compile
    // to other glyph widths after an earlier compile had drawn CJK texts.
    return CPanelTextFont::Make(face, pixels, f.lfWeight <= 0 ? 400 : f.lfWeight, f.lfItalic != 0,
                                f.lfUnderline != 0, f.lfStrikeOut != 0);
}

bool CPanelGlyphRenderer::HasCjkFont()
{
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

bool CPanelGlyphRenderer::IsFaceInstalled(const SLogFont& font)
{
    const QString face = SubstituteFace(CCodePage::ToQString(font.FaceName()));
    return face.isEmpty() || QFontDatabase::hasFamily(face);
}

QString CPanelGlyphRenderer::CharText(uint8_t c) { return QString(QChar(char16_t(c))); }

QString CPanelGlyphRenderer::CjkText(uint16_t code)
{
    // GB2312 codes decode the same whatever code page the project uses. One
    // converter per thread, closed when the thread ends.
    struct Converter
    {
        iconv_t handle = iconv_open("UTF-16LE", "GBK");
        ~Converter()
        {
            if (handle != reinterpret_cast<iconv_t>(-1))
                iconv_close(handle);
        }
    };
    thread_local Converter gbk;
    const iconv_t converter = gbk.handle;
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    char in[2] = {char(code >> 8), char(code & 0xFF)};
    char16_t out[4] = {};
    char* inPtr = in;
    size_t inLeft = 2;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return {};
    return QString(reinterpret_cast<const QChar*>(out), int((sizeof(out) - outLeft) / 2));
}

QFont CPanelGlyphRenderer::CjkFont() const
{
    // The system font may name a face without CJK glyphs; the panel's CJK
    // face is the first that stands in for them (CPanelTextFont), measured
    // and drawn with the system font's base line and height.
    return MakeFont(m_systemFont);
}

qreal CPanelGlyphRenderer::TextAdvance(const QFont& font, const QString& text)
{
    // The advances of the glyphs the face itself maps the characters to (its
    // "missing glyph" where it has none), as a Windows text extent gives
    // them: a tab or a line feed is one more character, not a tab stop or a
    // line break.
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return QFontMetricsF(font).horizontalAdvance(text);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(glyphs, font.kerning() ? QRawFont::KernedAdvances : QRawFont::SeparateAdvances);
    qreal width = 0;
    for (const QPointF& a : advances)
        width += a.x();
    return width;
}

// ---- plain glyphs -----------------------------------------------------------------

uint16_t CPanelGlyphRenderer::GetFontHeight(const SLogFont& font)
{
    return uint16_t(std::ceil(QFontMetricsF(MakeFont(font)).height()));
}

uint16_t CPanelGlyphRenderer::GetCharWidth(uint8_t c, const SLogFont& font)
{
    return uint16_t(std::max(0, RoundAway(TextAdvance(MakeFont(font), CharText(c)))));
}

namespace {

// Draws the text at the top-left of a width x height image of the
// background colour and encodes the pixels of `ink` as set bits.
// Characters the face lacks are drawn with its missing-character glyph, or
// with a stand-in face's glyph when `standIns` (CPanelTextFont).
std::vector<uint8_t> PlainGlyph(const QFont& font, const QString& text, bool standIns, int width, int height,
                                QColor background, QColor ink, uint32_t inkRef, const PanelFormat& panel)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(background);
    if (!text.isEmpty()) {
        QPainter p(&image);
        p.setPen(ink);
        const QPointF baseline(0, QFontMetricsF(font).ascent());
        if (standIns) {
            CPanelTextFont::Draw(p, baseline, font, text);
        } else {
            p.setFont(font);
            p.drawText(baseline, text);
        }
    }
    return MakeColorMask(inkRef, image, width, height, panel);
}

} // namespace

std::vector<uint8_t> CPanelGlyphRenderer::RenderGlyph(uint8_t c, const SLogFont& font, uint16_t height)
{
    return PlainGlyph(MakeFont(font), CharText(c), false, GetCharWidth(c, font), height, Qt::black, Qt::white,
                      0xFFFFFF, m_panel);
}

uint16_t CPanelGlyphRenderer::GetCjkCharHeight()
{
    return uint16_t(std::ceil(QFontMetricsF(CjkFont()).height()));
}

uint16_t CPanelGlyphRenderer::GetCjkCharWidth()
{
    return uint16_t(std::max(0, RoundAway(CPanelTextFont::AdvanceF(CjkFont(), CjkText(kCjkSample)))));
}

std::vector<uint8_t> CPanelGlyphRenderer::RenderCjkGlyph(uint16_t code, uint16_t width, uint16_t height)
{
    // Black ink on white, as the system font draws by default.
    return PlainGlyph(CjkFont(), CjkText(code), true, width, height, Qt::white, Qt::black, 0x000000, m_panel);
}

// ---- colour glyphs ---------------------------------------------------------------

QRect CPanelGlyphRenderer::MeasureText(const FontTableEntry& entry, const QString& text) const
{
    const QFont font = MakeFont(entry.logFont);
    const QFontMetricsF metrics(font);
    // The measure leaves a sixth of the font size free at either end, as the
    // panel's text layout always has; the glyph box is then narrowed to the
    // character's own width.
    const qreal w = TextAdvance(font, text) + font.pixelSize() / 3.0;
    const qreal h = metrics.height();
    const qreal left = (kLayoutBox - w) / 2;
    const qreal top = (kLayoutBox - h) / 2;
    const int l = RoundAway(left) + 1;
    const int t = RoundAway(top) + 1;
    const int r = RoundAway(left + w);
    const int b = RoundAway(top + h);
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

void CPanelGlyphRenderer::RenderText(QImage& image, QPoint origin, const QString& text,
                                     const FontTableEntry& entry) const
{
    const QFont font = MakeFont(entry.logFont);
    const QFontMetricsF metrics(font);
    const qreal w = TextAdvance(font, text);
    const qreal h = metrics.height();
    const QPointF topLeft((kLayoutBox - w) / 2, (kLayoutBox - h) / 2);

    QPainter p(&image);
    p.translate(-origin);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (entry.transparent == 0)
        p.fillRect(MeasureText(entry, text), ToQColor(entry.backgroundColor));

    QPainterPath path;
    path.addText(topLeft + QPointF(0, metrics.ascent()), font, text);
    const bool outline = entry.OutlineOn();
    const bool fill = entry.FillOn();
    if (outline) {
        const int width = int(std::min<uint32_t>(entry.effects[FontTableEntry::OutlineWidth], 64));
        p.strokePath(path, QPen(ToQColor(entry.effects[FontTableEntry::OutlineColor]), width));
    }
    if (fill) {
        QBrush brush(ToQColor(entry.textColor));
        switch (entry.effects[FontTableEntry::FillKind]) {
        case FontTableEntry::FillHatch:
            // Hatch lines in fill colour 1 over fill colour 2.
            p.fillPath(path, ToQColor(entry.FillColor(2)));
            brush = QBrush(ToQColor(entry.FillColor(1)), HatchPattern(entry.effects[FontTableEntry::HatchStyle]));
            break;
        case FontTableEntry::FillGradient: {
            const QRect box = MeasureText(entry, text);
            QLinearGradient gradient(box.topLeft(), box.topLeft() + QPoint(box.width(), box.height()));
            const float middle = entry.MiddleStopPosition();
            gradient.setColorAt(0, ToQColor(entry.FillColor(3)));
            if (std::isfinite(middle) && middle > 0 && middle < 1)
                gradient.setColorAt(middle, ToQColor(entry.FillColor(4)));
            gradient.setColorAt(1, ToQColor(entry.FillColor(5)));
            brush = QBrush(gradient);
            break;
        }
        default:
            break;
        }
        p.fillPath(path, brush);
    } else if (!outline) {
        p.fillPath(path, ToQColor(entry.textColor));
    }
}

uint16_t CPanelGlyphRenderer::GetCustomFontHeight(const FontTableEntry& entry)
{
    return uint16_t(MeasureText(entry, QStringLiteral("lg")).height());
}

IGlyphRenderer::ColourGlyph CPanelGlyphRenderer::RenderScreenTexts(const FontTableEntry& entry, uint8_t c)
{
    const QString text = CharText(c);
    const QRect box = MeasureText(entry, text);
    int width = GetCharWidth(c, entry.logFont);
    if (entry.OutlineOn())
        width += int((std::min<uint32_t>(entry.effects[FontTableEntry::OutlineWidth], 64) + 1) / 2);
    const QRect glyph = GlyphBox(box, width);
    const QRect area = ScratchArea(box.united(glyph), entry);

    // The glyph in its own colours.
    QImage scratch(area.size(), QImage::Format_RGB32);
    scratch.fill(Qt::black);
    RenderText(scratch, area.topLeft(), text, entry);
    QImage pixels = scratch.copy(glyph.translated(-area.topLeft()));

    // The text's shape: every colour white on black, so a black pixel is one
    // the text does not cover (transparent on the panel).
    FontTableEntry shapeEntry = entry;
    shapeEntry.textColor = 0xFFFFFF;
    shapeEntry.effects[FontTableEntry::OutlineColor] = 0xFFFFFF;
    shapeEntry.effects[FontTableEntry::EffectColor] = 0xFFFFFF;
    for (int i = 1; i <= 5; ++i)
        shapeEntry.effects[size_t(FontTableEntry::FillColor1 + i - 1)] = 0xFFFFFF;
    shapeEntry.effects[FontTableEntry::FillKind] = FontTableEntry::FillSolid;
    shapeEntry.backgroundColor = 0x000000;
    QImage shapeScratch(area.size(), QImage::Format_RGB32);
    shapeScratch.fill(Qt::black);
    RenderText(shapeScratch, area.topLeft(), text, shapeEntry);
    const QImage shape = shapeScratch.copy(glyph.translated(-area.topLeft()));

    // A gradient has more colours than the panel: its pixels are reduced to
    // the panel's colours (with the error spread over the shape) before they
    // are encoded, and only inside the text's shape.
    if (m_quantizer && entry.FillOn() && entry.effects[FontTableEntry::FillKind] == FontTableEntry::FillGradient
        && !pixels.isNull()) {
        QImage reduced = pixels.convertToFormat(QImage::Format_RGB32);
        m_quantizer->ConvertBitmapToPanelColors(reduced);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (shape.pixel(x, y) != qRgb(0, 0, 0))
                    pixels.setPixel(x, y, reduced.pixel(x, y));
    }

    CByteWriter body;
    const std::vector<uint8_t> mask = MakeColorMask(0x000000, shape, glyph.width(), glyph.height(), m_panel);
    body.Bytes(mask.data(), mask.size());
    const std::vector<uint8_t> data = ConvertImageToPanel(pixels, glyph.width(), glyph.height(), m_panel);
    body.U32(uint32_t(data.size()));
    body.Bytes(data.data(), data.size());
    return {uint16_t(glyph.width()), body.Take()};
}
