/*
 * Works out the string a text unit shows, measures it and paints it, plain or with shadow, outline
 * and fill. Draw passes the string from FormatDisplayText to PaintText, which has MeasureTextRect
 * align it and LayoutText split it into lines. Plain text goes out line by line through the
 * context, while text with effects is turned into painter paths. The line layout, the fill brush
 * and the finished picture are kept per unit in the mutable m_kept, along with the values that
 * decided them. Anything new that influences the pixels must therefore join the matching key, or
 * an outdated picture would be shown.
 */
#include "units/data/UnitText.h"

#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/KeptPicture.h"
#include "platform/PanelTextFont.h"

#include "model/AppServices.h"
#include "platform/CodePage.h"
#include "units/shapes/HatchPatterns.h"

#include <QBrush>
#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

// The display text and the drawing of a text unit: what the panel will show,
// or for a display a placeholder as wide as the panel's text will be.

namespace {

std::string Printf(const char* format, auto... args)
{
    // snprintf returns the length the full text would have had, so the count is held to 511 when
    // the buffer was too small. A value near 1e308 with 255 decimals needs over 560 characters and
    // is cut there. A formatting error gives an empty string.
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return n < 0 ? std::string() : std::string(buffer, size_t(std::min(n, int(sizeof buffer) - 1)));
}

// A point at a position counted from 0; past the end it is appended, before
// the start it goes in front.
void InsertPoint(std::string& text, int position)
{
    // The sign is tested before the cast, since a negative number would turn into a huge size_t
    // and put the point at the end. "0000" becomes "00.00" at position 2 and ".0000" at -1.
    const size_t at = position < 0 ? 0 : std::min(size_t(position), text.size());
    text.insert(at, 1, '.');
}

CFont ToFont(const SLogFont& f)
{
    // The height goes in with its sign, unlike EffectsQFont, which passes the absolute value.
    return CFont(QString::fromLatin1(f.FaceName().c_str()), f.lfHeight, f.lfWeight, f.lfItalic != 0,
                 f.lfUnderline != 0, f.lfStrikeOut != 0);
}

// Lines of a text as the panel breaks them: at each carriage return, the
// character after it starting the next line.
std::vector<std::string> SplitLines(const std::string& text)
{
    // The result has at least one line: an empty text gives one empty line, and "A\r" gives "A"
    // and an empty line. A line feed after the carriage return stays as the first character of the
    // next line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t cr = text.find('\r', start);
        lines.push_back(text.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
        if (cr == std::string::npos)
            return lines;
        start = cr + 1;
    }
}

} // namespace

// ---- display text ------------------------------------------------------------------

std::string CUnitText::FormatTime(int timeFormat, bool leadingZeros, int year, int month, int day, int hour,
                                  int minute, int second)
{
    // With leading zeros 7 becomes "07", without them "7"; the year is padded to four digits
    // instead of two.
    auto part = [&](int v) { return Printf(leadingZeros ? "%02d" : "%d", v); };
    const std::string y = Printf(leadingZeros ? "%04d" : "%d", year);
    switch (timeFormat) {
    case 0: return part(hour) + ":" + part(minute) + ":" + part(second);
    case 1: return part(day) + ":" + part(hour) + ":" + part(minute);
    case 2: return part(month) + "-" + part(day) + " " + part(hour) + ":" + part(minute);
    // The panel's preview of this layout has always shown day-hour and
    // minute:second.
    case 3: return part(day) + "-" + part(hour) + " " + part(minute) + ":" + part(second);
    case 4: return part(month) + "-" + part(day) + " " + part(hour) + ":" + part(minute) + ":" + part(second);
    case 5:
        return y + "-" + part(month) + "-" + part(day) + " " + part(hour) + ":" + part(minute) + ":" + part(second);
    default: return std::string();
    }
}

std::string CUnitText::FormatDisplayText() const
{
    const bool bound = m_bindValue.IsBound();
    // The width becomes a string length below, so a negative value must not reach the casts to
    // size_t.
    const int w = std::clamp(m_textWidth, 0, 255);
    const int d = m_decimals;
    // Tested before the kind, so a bound number is hidden like a bound text. An unbound unit in
    // this mode shows its own value.
    if (m_displayMode == ModePassword && bound)
        return std::string(size_t(w), '*');
    if (m_kind == KindText) {
        if (!bound)
            return m_text;
        if (m_displayMode == ModeDateTime) {
            // The clock is read at each call, so the string, and with it the kept layout and
            // picture, goes out of date as the time moves on.
            const QDateTime now = QDateTime::currentDateTime();
            const QDate date = now.date();
            const QTime time = now.time();
            return FormatTime(m_timeFormat, m_leadingZeros != 0, date.year(), date.month(), date.day(), time.hour(),
                              time.minute(), time.second());
        }
        if (m_systemFont != 0) {
            std::string text;
            // The width counts bytes and each character takes two, rounded up: width 9 gives 5
            // characters.
            for (int i = 0; i < (w + 1) / 2; ++i)
                text += "\xD6\xD0"; // a double-byte character of the system font
            return text;
        }
        return std::string(size_t(w), 'A');
    }
    std::string text;
    if (bound) {
        // Width 5 with 2 decimals in format 0 goes from "00000" to "000.00" and then "-000.00".
        // The sign comes after the point because w - d counts from the first digit. More decimals
        // than digits put the point in front.
        text = std::string(size_t(w), m_format == 1 ? 'F' : '0');
        if (d > 0)
            InsertPoint(text, w - d);
        if (m_format == 0)
            text.insert(0, 1, '-');
        return text;
    }
    const bool zeros = m_leadingZeros != 0;
    switch (m_format) {
    case 1: {
        // The value is shown as its 32-bit pattern, so -1 reads "ffffffff". It is padded by hand
        // to the width before the point goes in: 255 with width 5, 2 decimals and leading zeros
        // gives "000ff", then "000.ff".
        text = Printf("%x", unsigned(m_intValue));
        if (int(text.size()) < w)
            text.insert(0, size_t(w) - text.size(), zeros ? '0' : ' ');
        if (d > 0)
            InsertPoint(text, w - d);
        return text;
    }
    // The decimals are real digits of the value here, and no point is inserted. The width includes
    // the point: 3.14159 with width 6 and 2 decimals gives "  3.14", or "003.14" with leading
    // zeros.
    case 2: return Printf(zeros ? "%0*.*f" : "%*.*f", w, std::clamp(d, 0, 255), m_doubleValue);
    case 3:
        // The same 32 bits read without a sign, so -1 shows as 4294967295.
        text = Printf(zeros ? "%0*u" : "%*u", w, unsigned(m_intValue));
        if (d > 0)
            InsertPoint(text, w - d);
        return text;
    default:
        // The integer holds the digits without their point: 1234 with width 6 and 2 decimals is
        // padded to "  1234" and shown as "  12.34". Formats without a case of their own also end
        // here.
        text = Printf(zeros ? "%0*d" : "%*d", w, m_intValue);
        if (d > 0)
            InsertPoint(text, w - d + (m_intValue < 0 ? 1 : 0));
        return text;
    }
}

// ---- text effects --------------------------------------------------------------------------

namespace {

// Red sits in the lowest byte of the stored colour, so 0x0000FF is pure red, whereas QRgb keeps
// blue there.
QColor ToQColor(uint32_t colorRef) { return QColor(GetRValue(colorRef), GetGValue(colorRef), GetBValue(colorRef)); }

// The effects' font in logical units, as the context measures it: the
// character height (12 pixels without one), weight and styles; hard edges,
// so the panel picture's colours stay exact.
QFont EffectsQFont(const SLogFont& f)
{
    return CPanelTextFont::Make(QString::fromLatin1(f.FaceName().c_str()), f.lfHeight == 0 ? 12 : std::abs(f.lfHeight),
                                f.lfWeight == 0 ? 400 : int(f.lfWeight), f.lfItalic != 0, f.lfUnderline != 0,
                                f.lfStrikeOut != 0);
}

} // namespace

namespace {

// Whether the system can make a face: asked of the font database once per
// face and program run (the question goes through the font configuration,
// which is slow enough to show when a screen of texts is painted).
bool SystemHasFace(const std::string& name)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, bool> known;
    {
        // The lock is not held during the slow question below. Two threads may then ask about the
        // same face at once; emplace keeps the first answer.
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = known.find(name);
        if (found != known.end())
            return found->second;
    }
    const QString face = QString::fromLatin1(name.c_str());
    // Either test is enough: the family is listed, or the font system resolves the name to exactly
    // that face. A face installed later is not noticed until the program starts again.
    const bool has = QFontDatabase::hasFamily(face) || QFontInfo(QFont(face)).exactMatch();
    const std::lock_guard<std::mutex> lock(mutex);
    known.emplace(name, has);
    return has;
}

} // namespace

SLogFont CUnitText::EffectsFont() const
{
    // A face the system cannot make is drawn with "Times new Roman", as the
    // panel's picture texts are.
    SLogFont font = m_font;
    // An empty face name is left as it is and never looked up. The start is m_font even when
    // m_systemFont is set, so the project's font plays no part in effects.
    const std::string face = font.FaceName();
    if (!face.empty() && !SystemHasFace(face))
        font.SetFaceName("Times new Roman");
    return font;
}

QBrush CUnitText::FillBrush(const STextEffects& effects, uint32_t textColor, const QRect& area, bool panelColors)
{
    const auto& w = effects.words;
    // Kind 1 is the hatch and kind 2 the gradient; any other value fills with the text colour.
    switch (w[STextEffects::FillKind]) {
    case 1: {
        // The hatch style's 8 x 8 cell in the fore and back colours, tiled
        // from the origin.
        QImage cell(8, 8, QImage::Format_RGB32);
        const uint8_t* rows = HatchPattern(int32_t(w[STextEffects::HatchStyle]));
        const QRgb fore = ToQColor(w[STextEffects::FillColor1]).rgb();
        const QRgb back = ToQColor(w[STextEffects::FillColor1 + 1]).rgb();
        // Each byte is one row with its top bit at the left: a row of 0xC0 colours the two
        // leftmost pixels with the fore colour and the other six with the back colour.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                cell.setPixel(x, y, (rows[y] & (0x80 >> x)) ? fore : back);
        return QBrush(cell);
    }
    case 2: {
        // First, middle and last gradient colours from the top-left to the
        // bottom-right corner of the text's rectangle.
        float middle = effects.Middle();
        // Written as a negated range test so that a NaN, which fails both comparisons, also falls
        // back to the centre.
        if (!(middle >= 0.0f && middle <= 1.0f))
            middle = 0.5f;
        // At least one pixel each way, since an empty area would give an image without pixels and
        // a gradient whose ends coincide.
        QLinearGradient gradient(QPointF(0, 0), QPointF(std::max(1, area.width()), std::max(1, area.height())));
        gradient.setColorAt(0, ToQColor(w[STextEffects::FillColor1 + 2]));
        gradient.setColorAt(middle, ToQColor(w[STextEffects::FillColor1 + 3]));
        gradient.setColorAt(1, ToQColor(w[STextEffects::FillColor1 + 4]));
        QImage image(std::max(1, area.width()), std::max(1, area.height()), QImage::Format_RGB32);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // colour conversion changes the pixels.
            QPainter p(&image);
            p.fillRect(image.rect(), gradient);
        }
        // The editor shows the gradient as the panel will: in its colours.
        if (panelColors)
            AppServices().ConvertBitmapToPanelColors(image);
        QBrush brush(image);
        // An image brush tiles from the origin. Without the shift the gradient would start there
        // and wrap around somewhere inside the text.
        brush.setTransform(QTransform::fromTranslate(area.left(), area.top()));
        return brush;
    }
    default:
        return QBrush(ToQColor(textColor));
    }
}

// ---- measuring ---------------------------------------------------------------------------

QSize CUnitText::MeasureTextLines(CDC* dc, const std::string& text)
{
    // Measures in whatever font the context has selected, so the caller must select it first;
    // LayoutText does that by itself.
    int width = 0;
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines)
        width = std::max(width, dc->GetTextExtent(line).width());
    return QSize(width, dc->GetTextExtent(std::string("dd")).height() * int(lines.size()));
}

const CUnitText::STextLayout& CUnitText::LayoutText(CDC* dc, const std::string& text, const SLogFont& font) const
{
    // The unit holds a single layout, and the returned reference points to it: a later call with
    // another text or font replaces what the caller sees. Text and font decide whether it is
    // reused; the context is not compared.
    STextLayout& kept = m_kept.Get().layout;
    if (kept.valid && kept.text == text && kept.font == font)
        return kept;
    const CFont old = dc->SelectObject(ToFont(font));
    STextLayout layout;
    layout.lines = SplitLines(text);
    for (const std::string& line : layout.lines) {
        layout.widths.push_back(dc->GetTextExtent(line).width());
        layout.width = std::max(layout.width, layout.widths.back());
    }
    layout.lineHeight = dc->GetTextExtent(std::string("dd")).height();
    // The caller's font goes back before the result is stored, so measuring leaves the context's
    // selection as it was.
    dc->SelectObject(old);
    layout.text = text;
    layout.font = font;
    layout.valid = true;
    kept = std::move(layout);
    return kept;
}

QPoint CUnitText::ShadowOffset(int direction, int distance)
{
    // The vertical part is negated because y grows downwards on the screen, so 90 degrees points
    // up. Both parts are rounded to the nearest pixel, halves away from zero: direction 45 and
    // distance 10 give (7, -7).
    const float angle = float(direction) * 3.1415926f / 180.0f;
    auto round = [](float v) { return int(v > 0 ? v + 0.5f : v - 0.5f); };
    return QPoint(round(float(distance) * std::cos(angle)), round(-float(distance) * std::sin(angle)));
}

QRect CUnitText::MeasureTextRect(CDC* dc, const std::string& text, const QRect& layout,
                                 const STextEffects& effects) const
{
    // The font must be chosen as PaintText chooses it; then its own call to LayoutText finds this
    // layout instead of measuring again.
    const QSize size = LayoutText(dc, text, effects.IsSet() ? EffectsFont() : DrawFont()).Size();
    // Places an extent of 40 between 10 and 110 at 40 when centred, at 70 for the far edge and at
    // 10 otherwise.
    auto edge = [](int align, int low, int high, int extent) {
        return align == 1 ? low + (high - low - extent) / 2 : align == 2 ? high - extent : low;
    };
    // The far edges are left + width and top + height, because QRect's right() and bottom() lie
    // one pixel short of them.
    QRect t(edge(m_hAlign, layout.left(), layout.left() + layout.width(), size.width()),
            edge(m_vAlign, layout.top(), layout.top() + layout.height(), size.height()), size.width(),
            size.height());
    if (effects.words[STextEffects::ShadowOn] != 0) {
        const uint32_t style = effects.words[STextEffects::ShadowStyle];
        const QPoint o = style <= 1 ? ShadowOffset(int32_t(effects.words[STextEffects::ShadowDirection]),
                                                   int32_t(effects.words[STextEffects::ShadowDistance]))
                                    : QPoint(1, 1);
        // The rectangle grows towards the shadow. With an offset of (7, -7) the width gains 7 and
        // the top moves up by 7, while setTop leaves the bottom edge in place.
        if (o.x() < 1)
            t.setLeft(t.left() + o.x());
        else
            t.setWidth(t.width() + o.x());
        if (o.y() < 1)
            t.setTop(t.top() + o.y());
        else
            t.setHeight(t.height() + o.y());
    }
    if (effects.words[STextEffects::OutlineOn] != 0) {
        // Half the outline lies outside the glyphs, rounded up: a width of 3 adds 2 pixels on each
        // side, and so does a width of 4.
        const int grow = int((effects.words[STextEffects::OutlineWidth] + 1) / 2);
        t.adjust(-grow, -grow, grow, grow);
    }
    return t;
}

void CUnitText::MeasureText(QSize* out)
{
    if (!out)
        return;
    // The image serves just as something to measure on, so one row is enough. Its width is at
    // least 1 because an image without pixels cannot be painted on.
    QImage image(std::max(1, m_width), 1, QImage::Format_RGB32);
    CDC dc(&image);
    *out = MeasureTextRect(&dc, FormatDisplayText(), QRect(0, 0, m_width, m_height), Effects()).size();
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

// The paths of a text drawn with effects: the shadows in drawing order and
// the body.
struct SEffectsPaths
{
    std::vector<QPainterPath> shadows;
    QPainterPath body;
};

// The text's outline as a path, each line placed as the plain text is.
QPainterPath TextPath(const std::vector<std::string>& lines, int lineHeight, const QRect& t, int hAlign,
                      const QFont& font, const QFontMetrics& metrics, QPoint shift)
{
    QPainterPath path;
    int y = t.top() + shift.y();
    for (const std::string& line : lines) {
        const QString q = CCodePage::ToQString(line);
        // Each line is measured again in the path's own font, so that its alignment fits the
        // glyphs that are added.
        const int width = CPanelTextFont::Advance(font, q);
        const int x = hAlign == 1 ? t.left() + (t.width() - width) / 2 : hAlign == 2 ? t.left() + t.width() - width : t.left();
        // Glyphs are placed by their baseline while y is the top of the line, hence the added
        // ascent.
        CPanelTextFont::AddToPath(path, QPointF(x + shift.x(), y + metrics.ascent()), font, q);
        y += lineHeight;
    }
    return path;
}

SEffectsPaths EffectsPaths(const std::vector<std::string>& lines, int lineHeight, const QRect& t, int hAlign,
                           const SLogFont& drawn, const STextEffects& effects)
{
    const QFont font = EffectsQFont(drawn);
    const QFontMetrics metrics(font);
    auto path = [&](QPoint shift) { return TextPath(lines, lineHeight, t, hAlign, font, metrics, shift); };
    SEffectsPaths paths;
    if (effects.words[STextEffects::ShadowOn] != 0) {
        const uint32_t style = effects.words[STextEffects::ShadowStyle];
        const int direction = int32_t(effects.words[STextEffects::ShadowDirection]);
        const int distance = int32_t(effects.words[STextEffects::ShadowDistance]);
        // Style 0 is a single displaced copy. Style 1 stacks copies from the far end inwards, so
        // distance 3 gives offsets for 3, 2 and 1; the limit bounds the number of paths at 255,
        // and a distance below 1 gives none. The other styles shift by one pixel and ignore
        // direction and distance.
        if (style == 0)
            paths.shadows.push_back(path(CUnitText::ShadowOffset(direction, distance)));
        else if (style == 1)
            for (int l = std::min(distance, 255); l >= 1; --l)
                paths.shadows.push_back(path(CUnitText::ShadowOffset(direction, l)));
        else
            paths.shadows.push_back(path(style == 2 ? QPoint(1, 1) : QPoint(-1, -1)));
    }
    paths.body = path(QPoint(0, 0));
    return paths;
}

int OutlinePenWidth(const STextEffects& effects)
{
    // At least 1, because Qt draws a pen of width 0 one device pixel wide at any scale.
    return int(std::clamp<uint32_t>(effects.words[STextEffects::OutlineWidth], 1, 64));
}

// Paints the background (unless transparent), the shadows, the outline and
// the body's fill in logical coordinates mapped by `transform`, without
// smoothed edges.
void PaintEffects(QPainter& painter, const QTransform& transform, const SEffectsPaths& paths, const QRect& t,
                  const STextEffects& effects, bool transparent, uint32_t backColor, const QBrush& fill)
{
    // This replaces the painter's transform rather than adding to it, so the caller passes the
    // whole mapping and saves and restores the painter around the call.
    painter.setTransform(transform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Smoothed edges would mix colours and leave half-transparent pixels, and such a picture is
    // not kept.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!transparent)
        painter.fillRect(t, ToQColor(backColor));
    const QColor shadow = ToQColor(effects.words[STextEffects::ShadowColor]);
    for (const QPainterPath& path : paths.shadows)
        painter.fillPath(path, shadow);
    // The pen runs along the middle of the glyph edge. The fill comes afterwards and covers the
    // inner half of the line; with the fill off, the full width shows.
    if (effects.words[STextEffects::OutlineOn] != 0)
        painter.strokePath(paths.body, QPen(ToQColor(effects.words[STextEffects::OutlineColor]),
                                            OutlinePenWidth(effects), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (effects.words[STextEffects::FillOn] != 0)
        painter.fillPath(paths.body, fill);
}

// The logical rectangle every pixel of PaintEffects lies in.
QRectF EffectsBounds(const SEffectsPaths& paths, const QRect& t, const STextEffects& effects, bool transparent)
{
    // A null rectangle adds nothing when united, so a transparent text is bounded by its paths
    // alone.
    QRectF bounds = transparent ? QRectF() : QRectF(t);
    for (const QPainterPath& path : paths.shadows)
        bounds |= path.boundingRect();
    // The pen reaches half its width beyond the path and one unit is added for rounding: a width
    // of 5 grows the box by 3.5.
    const double grow = effects.words[STextEffects::OutlineOn] != 0 ? OutlinePenWidth(effects) / 2.0 + 1 : 1;
    bounds |= paths.body.boundingRect().adjusted(-grow, -grow, grow, grow);
    return bounds;
}

std::array<double, 6> TransformWords(const QTransform& m)
{
    return {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
}

// Kept pictures larger than this are not kept: the text is painted directly.
constexpr qint64 kMaxKeptPixels = 2048 * 2048;

} // namespace

QBrush CUnitText::KeptFillBrush(const STextEffects& effects, uint32_t textColor, const QRect& area,
                                bool panelColors) const
{
    // The key holds the size but not the position, so a text that merely moves keeps its brush.
    // The stamp counts only with panel colours and is 0 otherwise, so a palette change does not
    // discard brushes that do not depend on it.
    SFillKey key{effects, textColor, area.size(), panelColors, panelColors ? AppServices().PanelColorsStamp() : 0};
    SKeptPictures& kept = m_kept.Get().pictures.Get();
    if (!kept.brushValid || !(kept.fillKey == key)) {
        kept.fill = FillBrush(effects, textColor, QRect(QPoint(0, 0), area.size()), panelColors);
        kept.fillKey = std::move(key);
        kept.brushValid = true;
    }
    // Only the gradient is placed at the text's rectangle.
    if (effects.words[STextEffects::FillKind] != 2)
        return kept.fill;
    // A copy is shifted, so the kept brush stays at the origin for the next position.
    QBrush brush = kept.fill;
    brush.setTransform(QTransform::fromTranslate(area.left(), area.top()));
    return brush;
}

QRect CUnitText::PaintText(CDC* dc, const std::string& text, const STextEffects& effects, uint32_t textColor,
                           uint32_t backColor, const QRect& rect, bool panelColors, bool keepPicture) const
{
    QRect t = MeasureTextRect(dc, text, rect, effects);
    int code = VT_NONE;
    // A bound colour replaces the one passed in only when the binding delivers a colour. This
    // happens before the picture's key is built, so a changed variable leads to a new picture.
    const uint32_t boundText = GetBindingRaw(m_bindTextColor, &code);
    if (code == VT_COLOR)
        textColor = boundText;
    // Reset so that the type found for the text colour cannot pass for the background's.
    code = VT_NONE;
    const uint32_t boundBack = GetBindingRaw(m_bindBackColor, &code);
    if (code == VT_COLOR)
        backColor = boundBack;

    // Each return below restores this state; a new way out must do so too.
    const int saved = dc->SaveDC();
    const bool withEffects = effects.IsSet();
    const SLogFont drawn = withEffects ? EffectsFont() : DrawFont();
    // The layout refers into the unit's kept part, so nothing below may ask for another text or
    // font while its lines are in use.
    const STextLayout& layout = LayoutText(dc, text, drawn);
    dc->SelectObject(ToFont(drawn));
    const std::vector<std::string>& lines = layout.lines;
    const int lineHeight = layout.lineHeight;
    if (!withEffects) {
        dc->SetTextColor(textColor);
        dc->SetBkColor(backColor);
        dc->SetBkMode(m_transparent != 0 ? TRANSPARENT : OPAQUE);
        int y = t.top();
        for (size_t i = 0; i < lines.size(); ++i) {
            const int width = layout.widths[i];
            const int x = m_hAlign == 1 ? t.left() + (t.width() - width) / 2
                          : m_hAlign == 2 ? t.left() + t.width() - width
                                          : t.left();
            dc->TextOut(x, y, lines[i]);
            y += lineHeight;
        }
        dc->RestoreDC(saved);
        return t;
    }
    QPainter* painter = dc->Painter();
    if (!painter) { // a context that only maps: nothing to paint on
        dc->RestoreDC(saved);
        return t;
    }
    const QTransform transform = dc->DeviceTransform();
    const bool transparent = m_transparent != 0;
    // The brush is made when something is really painted; copying a finished picture never asks
    // for it.
    auto fillBrush = [&] {
        if (effects.words[STextEffects::FillOn] == 0)
            return QBrush();
        return keepPicture ? KeptFillBrush(effects, textColor, t, panelColors)
                           : FillBrush(effects, textColor, t, panelColors);
    };
    // The effects drawn once into a picture (platform/KeptPicture.h).
    if (keepPicture && TakesKeptPictures(*painter)) {
        SEffectsKey key{text,
                        drawn,
                        effects,
                        textColor,
                        backColor,
                        m_transparent,
                        m_hAlign,
                        t,
                        TransformWords(transform),
                        {double(painter->brushOrigin().x()), double(painter->brushOrigin().y())},
                        int(painter->renderHints().toInt()),
                        panelColors,
                        panelColors ? AppServices().PanelColorsStamp() : 0};
        // Painted straight the first time with a key, from the picture
        // after that (a text painted once, as a compile paints, is not worth
        // a picture).
        SKeptPictures& kept = m_kept.Get().pictures.Get();
        // For an unchanged key the first paint stores the key and paints directly, the second
        // makes the picture and copies it, and later ones just copy.
        if (!kept.keyValid || !(kept.key == key)) {
            kept.key = std::move(key);
            kept.keyValid = true;
            kept.pictureMade = false;
            kept.picture = QImage();
        } else {
            if (!kept.pictureMade) {
                // Set before the attempt, so a picture that turns out too large or unsuitable is
                // not tried again on every paint. It stays null, and the text is painted directly
                // until the key changes.
                kept.pictureMade = true;
                const SEffectsPaths paths = EffectsPaths(lines, lineHeight, t, m_hAlign, drawn, effects);
                // The bounds are mapped to device pixels and widened to whole ones, with 2 more on
                // each side for rounding.
                const QRect area = transform.mapRect(EffectsBounds(paths, t, effects, transparent))
                                       .toAlignedRect()
                                       .adjusted(-2, -2, 2, 2);
                // Multiplied in 64 bits, since the product of two large sides could overflow an
                // int. 2048 x 2048 still passes.
                if (qint64(area.width()) * area.height() <= kMaxKeptPixels) {
                    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
                    picture.fill(Qt::transparent);
                    {
                        QPainter p(&picture);
                        // A new painter starts with hints of its own; they are cleared first so
                        // that the picture is drawn with exactly the hints of the real painter.
                        p.setRenderHints(QPainter::RenderHints::fromInt(~0), false);
                        p.setRenderHints(painter->renderHints());
                        p.setBrushOrigin(painter->brushOrigin()); // logical, as the transform is
                        // The shift is applied after the mapping, in device pixels: with
                        // area.left() at 100, device column 100 lands in the picture's column 0.
                        PaintEffects(p, transform * QTransform::fromTranslate(-area.left(), -area.top()), paths, t,
                                     effects, transparent, backColor, fillBrush());
                    }
                    if (OpaqueOrClear(picture)) {
                        // The origin is stored together with the picture, as the picture means
                        // nothing without its place on the device.
                        kept.origin = area.topLeft();
                        kept.picture = std::move(picture);
                    }
                }
            }
            if (!kept.picture.isNull()) {
                painter->save();
                // The picture is already in device pixels, so the painter's mapping must not scale
                // or move it a second time.
                painter->resetTransform();
                painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter->drawImage(kept.origin, kept.picture);
                painter->restore();
                dc->RestoreDC(saved);
                return t;
            }
        }
    }
    // Reached when no picture is wanted, when the key is new, or when no picture could be kept for
    // it.
    painter->save();
    PaintEffects(*painter, transform, EffectsPaths(lines, lineHeight, t, m_hAlign, drawn, effects), t, effects,
                 transparent, backColor, fillBrush());
    painter->restore();
    dc->RestoreDC(saved);
    return t;
}

void CUnitText::Draw(CDC* dc, bool /*flag*/)
{
    // A unit whose m_display is 0 draws nothing.
    if (!dc || m_display == 0)
        return;
    QRect bound;
    GetBoundRect(bound);
    // On the screen the text is shown in panel colours and may be painted from the kept picture.
    PaintText(dc, FormatDisplayText(), Effects(), m_textColor, m_backColor, bound, true, true);
}

void CUnitText::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    // Resizing is the base class's; the text adds nothing of its own.
    CUnit::TrackResize(view, from, to, handle);
}
