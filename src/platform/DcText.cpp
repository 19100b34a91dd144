#include "platform/Dc.h"

#include "platform/CodePage.h"
#include "platform/DcConvert.h"
#include "platform/KeptPicture.h"
#include "platform/PanelTextFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Texts of the device context: fonts, lines of text (kept as pictures where that draws the
// same) and their extents.

using namespace dcconvert;

namespace {

// The default size of a font selected without a height.
constexpr int kDefaultFontPixels = 12;

// Panel fonts are bitmaps without smoothed edges, drawn with their own
// face's glyphs (CPanelTextFont says why and what stands in for the others).
QFont ToQFont(const CFont& f, double scale)
{
    const int logical = f.Height() == 0 ? kDefaultFontPixels : std::abs(f.Height());
    return CPanelTextFont::Make(f.Face(), RoundAway(logical * std::abs(scale)), f.Weight() == 0 ? FW_NORMAL : f.Weight(),
                                f.Italic(), f.Underline(), f.StrikeOut());
}

} // namespace

// ---- text ------------------------------------------------------------------------

const CDC::TextFont& CDC::TextFontAt(double scale) const
{
    if (!m_textFont || !(m_textFont->font == m_state.font) || m_textFont->scale != scale) {
        const QFont font = ToQFont(m_state.font, scale);
        m_textFont = std::make_unique<TextFont>(TextFont{m_state.font, scale, font, QFontMetrics(font)});
    }
    return *m_textFont;
}

namespace {

// One line of text with its top left at `at` (device pixels), in the
// background colour first when `opaque`.
void DrawTextLine(QPainter& painter, QPoint at, const QString& text, const QFont& font, const QFontMetrics& metrics,
                  bool opaque, const QColor& back, const QColor& fore)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (opaque)
        painter.fillRect(QRect(at.x(), at.y(), CPanelTextFont::Advance(font, text), metrics.height()), back);
    painter.setPen(fore);
    CPanelTextFont::Draw(painter, QPointF(at.x(), at.y() + metrics.ascent()), font, text);
}

// Lines of text drawn once into pictures and drawn again from them. Panel
// fonts have no smoothed edges, so a line's pixels are either the text (or
// background) colour or untouched: the picture, every pixel opaque or clear,
// drawn over a target gives the pixels that drawing the text onto it gives,
// wherever the line's top left falls on whole device pixels. A picture that
// is not like that (a face drawn with smoothed edges anyway) is not used.
// One store per thread; it is emptied when it grows too large.
struct STextPictureKey
{
    CFont font;
    double scale = 0;
    QString text;
    QRgb fore = 0;
    QRgb back = 0;
    bool opaque = false;
    int hints = 0;
    int direction = 0;
    bool operator==(const STextPictureKey&) const = default;
};

struct STextPictureKeyHash
{
    size_t operator()(const STextPictureKey& k) const noexcept
    {
        return qHashMulti(0, k.text, k.font.Face(), k.font.Height(), k.font.Weight(), k.scale, k.fore, k.back,
                          k.opaque);
    }
};

struct STextPicture
{
    QPoint offset; // of the picture's top left from the line's
    QImage picture;
    bool made = false;
    bool usable = false;
};

// Whether the outermost rows and columns of a picture are clear.
bool EdgesClear(const QImage& picture)
{
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (y == 0 || y == h - 1) {
            for (int x = 0; x < w; ++x)
                if (qAlpha(line[x]) != 0)
                    return false;
        } else if (qAlpha(line[0]) != 0 || qAlpha(line[w - 1]) != 0) {
            return false;
        }
    }
    return true;
}

class CTextPictures
{
public:
    // The picture of a line, made the second time the line is drawn (a
    // line drawn once, as a compile draws most, is not worth a picture);
    // null: draw the line straight.
    const STextPicture* Find(const STextPictureKey& key, const QFont& font, const QFontMetrics& metrics)
    {
        const auto found = m_pictures.find(key);
        if (found == m_pictures.end()) {
            if (m_pictures.size() >= kMaxPictures || m_bytes > kMaxBytes) {
                m_pictures.clear();
                m_bytes = 0;
            }
            m_pictures.emplace(key, STextPicture());
            return nullptr;
        }
        STextPicture& entry = found->second;
        if (!entry.made) {
            entry = Make(key, font, metrics);
            m_bytes += entry.picture.sizeInBytes();
        }
        return entry.usable ? &entry : nullptr;
    }
    // The pictures made.
    size_t Made() const
    {
        return size_t(std::count_if(m_pictures.begin(), m_pictures.end(), [](const auto& e) { return e.second.made; }));
    }

private:
    static constexpr size_t kMaxPictures = 8192;
    static constexpr qsizetype kMaxBytes = 32 << 20;

    static STextPicture Make(const STextPictureKey& key, const QFont& font, const QFontMetrics& metrics)
    {
        STextPicture made;
        made.made = true;
        // The ink of the glyphs and the background, with room to spare; a
        // picture with ink on its edge took too little and is not used.
        QRect area = CPanelTextFont::BoundingRect(font, key.text).translated(0, metrics.ascent());
        if (key.opaque)
            area |= QRect(0, 0, CPanelTextFont::Advance(font, key.text), metrics.height());
        const int margin = 2 + metrics.height() / 4;
        area.adjust(-margin, -margin, margin, margin);
        if (area.isEmpty() || qint64(area.width()) * area.height() > 1024 * 1024)
            return made;
        QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHints(QPainter::RenderHints::fromInt(~0), false);
            p.setRenderHints(QPainter::RenderHints::fromInt(key.hints));
            p.setLayoutDirection(Qt::LayoutDirection(key.direction));
            DrawTextLine(p, -area.topLeft(), key.text, font, metrics, key.opaque, QColor::fromRgb(key.back),
                         QColor::fromRgb(key.fore));
        }
        if (!OpaqueOrClear(picture) || !EdgesClear(picture))
            return made;
        made.offset = area.topLeft();
        made.picture = std::move(picture);
        made.usable = true;
        return made;
    }

    std::unordered_map<STextPictureKey, STextPicture, STextPictureKeyHash> m_pictures;
    qsizetype m_bytes = 0;
};

thread_local CTextPictures t_textPictures;
thread_local bool t_keepTextPictures = true;
thread_local int t_straightTexts = 0; // scopes alive on the thread

} // namespace

void CDC::KeepTextPictures(bool keep) { t_keepTextPictures = keep; }

CDC::CStraightTextScope::CStraightTextScope() { ++t_straightTexts; }

CDC::CStraightTextScope::~CStraightTextScope() { --t_straightTexts; }

size_t CDC::KeptTextPictureCount() { return t_textPictures.Made(); }

bool CDC::TextOut(int x, int y, const QString& text)
{
    if (!m_painter)
        return false;
    const TextFont& cached = TextFontAt(ScaleY());
    const QFont& font = cached.qfont;
    const QFontMetrics& metrics = cached.metrics;
    const QPoint d = LPtoDP(QPoint(x, y));
    const bool opaque = m_state.bkMode == OPAQUE;
    const QColor fore = ToQColor(m_state.textColor), back = ToQColor(m_state.bkColor);
    // The kept picture stands for the text on a raster target that maps one
    // to one, at full opacity.
    if (t_keepTextPictures && t_straightTexts == 0 && !text.isEmpty() && TakesKeptPictures(*m_painter)
        && m_painter->worldTransform().type() == QTransform::TxNone) {
        const STextPictureKey key{cached.font,
                                  cached.scale,
                                  text,
                                  fore.rgb(),
                                  back.rgb(),
                                  opaque,
                                  int(m_painter->renderHints().toInt()),
                                  int(m_painter->layoutDirection())};
        if (const STextPicture* kept = t_textPictures.Find(key, font, metrics)) {
            m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_painter->drawImage(d + kept->offset, kept->picture);
            return true;
        }
    }
    DrawTextLine(*m_painter, d, text, font, metrics, opaque, back, fore);
    return true;
}

bool CDC::TextOut(int x, int y, const std::string& bytes) { return TextOut(x, y, CCodePage::ToQString(bytes)); }

namespace {

// Extents of texts in fonts, measured once per thread (shaping a text is
// what measuring costs); emptied when it grows too large.
struct STextExtentKey
{
    CFont font;
    QString text;
    bool operator==(const STextExtentKey&) const = default;
};

struct STextExtentKeyHash
{
    size_t operator()(const STextExtentKey& k) const noexcept
    {
        return qHashMulti(0, k.text, k.font.Face(), k.font.Height(), k.font.Weight());
    }
};

thread_local std::unordered_map<STextExtentKey, QSize, STextExtentKeyHash> t_textExtents;

} // namespace

QSize CDC::GetTextExtent(const QString& text) const
{
    if (!t_keepTextPictures) {
        const TextFont& cached = TextFontAt(1.0);
        return QSize(CPanelTextFont::Advance(cached.qfont, text), cached.metrics.height());
    }
    STextExtentKey key{m_state.font, text};
    const auto found = t_textExtents.find(key);
    if (found != t_textExtents.end())
        return found->second;
    const TextFont& cached = TextFontAt(1.0);
    const QSize extent(CPanelTextFont::Advance(cached.qfont, text), cached.metrics.height());
    if (t_textExtents.size() >= 16384)
        t_textExtents.clear();
    t_textExtents.emplace(std::move(key), extent);
    return extent;
}

QSize CDC::GetTextExtent(const std::string& bytes) const { return GetTextExtent(CCodePage::ToQString(bytes)); }
