/*
 * Cuts a text into runs of one face each, then measures, draws or outlines it by walking those
 * runs from left to right. Runs does the cutting, and CStandIns picks a face for the characters
 * the chosen one lacks. The measuring and drawing functions all start from that same cut, so
 * widths agree with what is drawn. Each run begins where the fractional widths of the runs before
 * it end.
 */
#include "platform/PanelTextFont.h"

#include <QChar>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// The code point at `i` and how many UTF-16 units it takes (a lone
// surrogate is a code point of its own).
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype& units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    units = 1;
    return c.unicode();
}

bool Maps(const QRawFont& raw, char32_t c) { return raw.supportsCharacter(uint(c)); }

// The parts' fonts, asked once each per text.
class CStandIns
{
public:
    explicit CStandIns(const QFont& font) : m_font(font) {}

    // 0: the chosen face; i > 0: the i-th stand-in face.
    int FaceFor(char32_t c)
    {
        if (!QChar::isPrint(uint(c)))
            return 0;
        const QStringList& faces = CPanelTextFont::StandInFaces();
        for (int i = 0; i < faces.size(); ++i)
            if (Maps(Raw(i), c))
                return i + 1;
        return 0;
    }
    QFont FontOf(int face)
    {
        if (face == 0)
            return m_font;
        // Called for its side effect: it fills m_fonts, which is empty until the first Raw.
        Raw(face - 1);
        return m_fonts[size_t(face - 1)];
    }

private:
    const QRawFont& Raw(int i)
    {
        if (m_raws.empty()) {
            for (const QString& face : CPanelTextFont::StandInFaces()) {
                QFont standIn = m_font;
                standIn.setFamilies({face});
                m_fonts.push_back(standIn);
                m_raws.push_back(QRawFont::fromFont(standIn));
            }
        }
        return m_raws[size_t(i)];
    }

    QFont m_font;
    std::vector<QFont> m_fonts;
    std::vector<QRawFont> m_raws;
};

} // namespace

const QStringList& CPanelTextFont::StandInFaces()
{
    static const QStringList faces{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("DejaVu Sans")};
    return faces;
}

QFont CPanelTextFont::Make(const QString& face, int pixelSize, int weight, bool italic, bool underline,
                           bool strikeOut)
{
    QFont font;
    if (!face.isEmpty())
        font.setFamily(face);
    // Qt refuses a pixel size of zero or less, so 0 becomes 1; weights are held to Qt's range of 1
    // to 1000.
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    // Panel texts are bitmaps: no smoothed edges, so colours stay exact.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    return font;
}

void CPanelTextFont::UseOwnGlyphsOnly(QFont& font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
}

std::vector<CPanelTextFont::SRun> CPanelTextFont::Runs(const QFont& font, const QString& text)
{
    const QRawFont chosen = QRawFont::fromFont(font);
    // Without a face at all there is nothing to borrow for either.
    if (!chosen.isValid())
        return {{font, text}};
    qsizetype i = 0, units = 1;
    while (i < text.size() && Maps(chosen, CodePointAt(text, i, units)))
        i += units;
    // An empty text also ends here, as one empty run, so the result always has at least one run.
    if (i == text.size())
        return {{font, text}};

    CStandIns standIns(font);
    std::vector<SRun> runs;
    int current = 0;
    // Everything before `i` is mapped by the chosen face, which is why `current` starts at 0.
    QString part = text.left(i);
    while (i < text.size()) {
        const char32_t c = CodePointAt(text, i, units);
        const int face = Maps(chosen, c) ? 0 : standIns.FaceFor(c);
        if (face != current && !part.isEmpty()) {
            runs.push_back({standIns.FontOf(current), part});
            part.clear();
        }
        current = face;
        part += text.mid(i, units);
        i += units;
    }
    if (!part.isEmpty())
        runs.push_back({standIns.FontOf(current), part});
    return runs;
}

qreal CPanelTextFont::AdvanceF(const QFont& font, const QString& text)
{
    qreal width = 0;
    for (const SRun& run : Runs(font, text))
        width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return width;
}

int CPanelTextFont::Advance(const QFont& font, const QString& text)
{
    const std::vector<SRun> runs = Runs(font, text);
    if (runs.size() == 1)
        return QFontMetrics(runs.front().font).horizontalAdvance(runs.front().text);
    qreal width = 0;
    for (const SRun& run : runs)
        width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    // Rounded once, after the sum: widths of 10.4 and 10.4 give 21, where rounding each would give
    // 20.
    return int(std::lround(width));
}

QRect CPanelTextFont::BoundingRect(const QFont& font, const QString& text)
{
    const std::vector<SRun> runs = Runs(font, text);
    if (runs.size() == 1)
        return QFontMetrics(runs.front().font).boundingRect(runs.front().text);
    QRect bounds;
    qreal x = 0;
    for (const SRun& run : runs) {
        // Each rectangle is relative to its own run's start, so it is moved by the width so far
        // before it is united.
        bounds |= QFontMetrics(run.font).boundingRect(run.text).translated(int(std::lround(x)), 0);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
    return bounds;
}

void CPanelTextFont::Draw(QPainter& painter, const QPointF& baseline, const QFont& font, const QString& text)
{
    const std::vector<SRun> runs = Runs(font, text);
    qreal x = baseline.x();
    for (size_t i = 0; i < runs.size(); ++i) {
        painter.setFont(runs[i].font);
        painter.drawText(QPointF(x, baseline.y()), runs[i].text);
        if (i + 1 < runs.size())
            x += QFontMetricsF(runs[i].font).horizontalAdvance(runs[i].text);
    }
}

void CPanelTextFont::AddToPath(QPainterPath& path, const QPointF& baseline, const QFont& font, const QString& text)
{
    qreal x = baseline.x();
    for (const SRun& run : Runs(font, text)) {
        path.addText(QPointF(x, baseline.y()), run.font, run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
}
