/*
 * Maps colours to those a panel shows, one at a time or over a whole image with error diffusion.
 * For ToPanelColor and ConvertBitmapToPanelColors the palette size picks the method: 2 gives black
 * and white, 16 gives greys, 256 a palette search, and an empty palette at 16 colour bits the
 * channel level tables; otherwise colours stay as they are. SetPanel fills the level lookups but
 * empties the colour buckets, so BuildColorBuckets must follow it before the palette search can
 * find anything. Filling or clearing the buckets takes a new stamp.
 */
#include "model/PanelColorQuantizer.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// round(x) as the panel tools do it: x + 0.5 truncated towards zero.
int RoundHalfUp(double x) { return int(x + 0.5); }

// The squared distance from black to white, 195075, the largest there is. The bucket search
// accepts only smaller distances.
constexpr int kMaxDistance = 3 * 255 * 255;

int SquaredDistance(int r1, int g1, int b1, int r2, int g2, int b2)
{
    const int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    return dr * dr + dg * dg + db * db;
}

bool QuantizeChannel(const std::vector<uint8_t>& levels, const std::array<uint8_t, 256>& lookup, uint8_t& value,
                     uint8_t& index)
{
    // The index comes from the original value, so it must be read before the value is replaced.
    index = lookup[value];
    // Without levels there is nothing to move to: the value stays.
    if (index < levels.size())
        value = levels[index];
    return true;
}

uint8_t LevelOf(const std::vector<uint8_t>& levels, const std::array<uint8_t, 256>& lookup, int value)
{
    const uint8_t index = lookup[size_t(value)];
    return index < levels.size() ? levels[index] : uint8_t(value);
}

uint8_t ClampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

enum class Mode
{
    None,
    Monochrome,
    Gray16,
    Palette256,
    Levels16,
};

} // namespace

uint64_t CPanelColorQuantizer::NextStamp()
{
    // One counter serves all quantizers, so two bucket states do not share a number, even across
    // threads. It starts at 1, which leaves 0 unused.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

CPanelColorQuantizer::LevelIndex CPanelColorQuantizer::NoLevels()
{
    LevelIndex index;
    // 255 stands for no level: the checks against the table size reject it for tables of up to 255
    // levels, and the value then stays unchanged.
    index.fill(255);
    return index;
}

CPanelColorQuantizer::LevelIndex CPanelColorQuantizer::IndexOfLevels(const std::vector<uint8_t>& levels)
{
    LevelIndex index;
    for (int v = 0; v < 256; ++v)
        index[size_t(v)] = PanelFormat::NearestLevelIndex(levels, uint8_t(v));
    return index;
}

CPanelColorQuantizer::LevelValue CPanelColorQuantizer::Unchanged()
{
    LevelValue value;
    for (int v = 0; v < 256; ++v)
        value[size_t(v)] = uint8_t(v);
    return value;
}

CPanelColorQuantizer::LevelValue CPanelColorQuantizer::ValueOfLevels(const std::vector<uint8_t>& levels,
                                                                      const LevelIndex& index)
{
    LevelValue value;
    for (int v = 0; v < 256; ++v)
        value[size_t(v)] = LevelOf(levels, index, v);
    return value;
}

void CPanelColorQuantizer::SetPanel(const PanelFormat& panel)
{
    m_Panel = panel;
    m_redIndex = IndexOfLevels(m_Panel.redLevelTable);
    m_greenIndex = IndexOfLevels(m_Panel.greenLevelTable);
    m_blueIndex = IndexOfLevels(m_Panel.blueLevelTable);
    // The level tables are derived from the index tables and must come after them. They save
    // ToPanelColor the bounds check, leaving one lookup per channel.
    m_redLevel = ValueOfLevels(m_Panel.redLevelTable, m_redIndex);
    m_greenLevel = ValueOfLevels(m_Panel.greenLevelTable, m_greenIndex);
    m_blueLevel = ValueOfLevels(m_Panel.blueLevelTable, m_blueIndex);
    // Buckets of the former panel would yield colours that the new palette may lack.
    ClearColorBuckets();
}

// Sorts a colour into one of 256 buckets: 8 steps of red, 8 of green and 4 of blue, packed as 3, 3
// and 2 bits. For (200, 100, 50) the quotients 5.49, 2.75 and 0.59 round to 5, 3 and 1, which
// gives 32 * 5 + 4 * 3 + 1 = 173.
int CPanelColorQuantizer::ColorBucketOf(uint8_t r, uint8_t g, uint8_t b)
{
    const double step = 255.0 / 7.0;
    return 32 * RoundHalfUp(r / step) + 4 * RoundHalfUp(g / step) + RoundHalfUp(b / 85.0);
}

int CPanelColorQuantizer::ColorBucketOfRgb(uint32_t colour)
{
    return ColorBucketOf(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

void CPanelColorQuantizer::BuildColorBuckets()
{
    ClearColorBuckets();
    // Palette order is kept within a bucket and settles ties there: of two equally near colours
    // the search keeps the first.
    for (uint32_t c : m_Panel.g_PanelPalette)
        m_Buckets[size_t(ColorBucketOfRgb(c))].push_back(c & 0xFFFFFF);
    // Clearing took a stamp for the empty state; the filled state needs its own.
    m_stamp = NextStamp();
}

void CPanelColorQuantizer::ClearColorBuckets()
{
    for (auto& bucket : m_Buckets)
        bucket.clear();
    m_stamp = NextStamp();
}

bool CPanelColorQuantizer::IsColorBucketsBuilt() const
{
    // An empty palette leaves this false even after a build.
    return std::any_of(m_Buckets.begin(), m_Buckets.end(), [](const auto& b) { return !b.empty(); });
}

// The weights add up to 1000, so white gives exactly 255 and byte input stays within 0 to 255. The
// division drops the fraction.
int CPanelColorQuantizer::Luma(int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; }

int CPanelColorQuantizer::LumaOfBgr(const uint8_t* bgr) { return Luma(bgr[2], bgr[1], bgr[0]); }

int CPanelColorQuantizer::LumaOfRgb(uint32_t colour)
{
    return Luma(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

// Searches outward from the colour's own bucket in cubic shells and stops after the first shell
// that yields a colour. That shell is still searched to its end, so the result is the nearest
// colour within the shells visited, not necessarily within the whole palette. With empty buckets
// it returns false and leaves the colour as it was.
bool CPanelColorQuantizer::FindNearestPaletteColor(uint8_t& r, uint8_t& g, uint8_t& b) const
{
    const int bucket = ColorBucketOf(r, g, b);
    // Unpacks the bucket number: 173 gives red 5, green 3 and blue 1.
    const int r0 = bucket >> 5, g0 = (bucket >> 2) & 7, b0 = bucket & 3;
    int best = kMaxDistance;
    uint32_t found = 0;
    bool any = false;
    // Seven steps reach each bucket from any start, since red and green run from 0 to 7 and blue
    // from 0 to 3.
    for (int i = 0; i <= 7 && !any; ++i) {
        for (int rr = std::max(0, r0 - i); rr <= std::min(7, r0 + i); ++rr)
            for (int gg = std::max(0, g0 - i); gg <= std::min(7, g0 + i); ++gg)
                for (int bb = std::max(0, b0 - i); bb <= std::min(3, b0 + i); ++bb) {
                    // Only the buckets on the shell's surface are new.
                    if (std::abs(rr - r0) != i && std::abs(gg - g0) != i && std::abs(bb - b0) != i)
                        continue;
                    for (uint32_t c : m_Buckets[size_t(32 * rr + 4 * gg + bb)]) {
                        const int d = SquaredDistance(r, g, b, ColorRed(c), ColorGreen(c), ColorBlue(c));
                        if (d < best) {
                            best = d;
                            found = c;
                            any = true;
                        }
                    }
                }
    }
    if (!any)
        return false;
    r = ColorRed(found);
    g = ColorGreen(found);
    b = ColorBlue(found);
    return true;
}

bool CPanelColorQuantizer::ToMonochrome(uint8_t& r, uint8_t& g, uint8_t& b)
{
    // Luma 127 still gives black, 128 gives white.
    const uint8_t v = Luma(r, g, b) > 127 ? 255 : 0;
    r = g = b = v;
    return true;
}

bool CPanelColorQuantizer::ToGray16(uint8_t& r, uint8_t& g, uint8_t& b)
{
    // Rounds to the nearest of 16 greys that lie 17 apart: luma 100 gives 108 / 17 = 6 and so 102,
    // and 255 gives 263 / 17 = 15 and stays 255.
    const uint8_t v = uint8_t((Luma(r, g, b) + 8) / 17 * 17);
    r = g = b = v;
    return true;
}

bool CPanelColorQuantizer::QuantizeRed(uint8_t& value, uint8_t& index) const
{
    return QuantizeChannel(m_Panel.redLevelTable, m_redIndex, value, index);
}

bool CPanelColorQuantizer::QuantizeGreen(uint8_t& value, uint8_t& index) const
{
    return QuantizeChannel(m_Panel.greenLevelTable, m_greenIndex, value, index);
}

bool CPanelColorQuantizer::QuantizeBlue(uint8_t& value, uint8_t& index) const
{
    return QuantizeChannel(m_Panel.blueLevelTable, m_blueIndex, value, index);
}

bool CPanelColorQuantizer::QuantizeRgb(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& ri, uint8_t& gi,
                                       uint8_t& bi) const
{
    QuantizeRed(r, ri);
    QuantizeGreen(g, gi);
    QuantizeBlue(b, bi);
    return true;
}

bool CPanelColorQuantizer::ToPanelColor(uint32_t& colour) const
{
    uint8_t r = ColorRed(colour), g = ColorGreen(colour), b = ColorBlue(colour);
    switch (m_Panel.g_PanelPalette.size()) {
    case 2:
        ToMonochrome(r, g, b);
        break;
    case 16:
        ToGray16(r, g, b);
        break;
    case 256:
        // The result can be ignored: when nothing is found the colour passes through unchanged.
        FindNearestPaletteColor(r, g, b);
        break;
    case 0:
        // QuantizeRgb's levels, looked up: colours are converted by the ten
        // thousand while a project is read.
        if (m_Panel.g_ColorBits == 16) {
            r = m_redLevel[r];
            g = m_greenLevel[g];
            b = m_blueLevel[b];
        }
        break;
    default:
        break;
    }
    colour = MakeColorRef(r, g, b);
    return true;
}

// Inverts each channel, then moves the result to a colour of the panel. Unlike ToPanelColor it
// searches a palette of any size, through the buckets when they are built and by a full scan when
// not.
uint32_t CPanelColorQuantizer::GetContrastColor(uint32_t colour) const
{
    uint8_t r = uint8_t(255 - ColorRed(colour)), g = uint8_t(255 - ColorGreen(colour)),
            b = uint8_t(255 - ColorBlue(colour));
    if (m_Panel.g_PanelPalette.empty()) {
        if (m_Panel.g_ColorBits == 16) {
            // QuantizeRgb needs somewhere to put the level indexes; only the changed channels
            // matter here.
            uint8_t ri, gi, bi;
            QuantizeRgb(r, g, b, ri, gi, bi);
        }
        return MakeColorRef(r, g, b);
    }
    if (IsColorBucketsBuilt()) {
        FindNearestPaletteColor(r, g, b);
        return MakeColorRef(r, g, b);
    }
    // -1 means no candidate yet, so the first palette entry is taken at any distance.
    int best = -1;
    uint32_t found = 0;
    for (uint32_t c : m_Panel.g_PanelPalette) {
        const int d = SquaredDistance(r, g, b, ColorRed(c), ColorGreen(c), ColorBlue(c));
        if (best < 0 || d < best) {
            best = d;
            found = c & 0xFFFFFF;
        }
    }
    return found;
}

// Diffuses the rounding error along a winding path: even rows run left to right, odd rows right to
// left. Each pixel hands 3/8 of its error to the next one in the row, 3/8 to the one below and 1/4
// to the one diagonally ahead in the next row, together the whole error. Shares that would fall
// outside the image are dropped.
bool CPanelColorQuantizer::ConvertBitmapToPanelColors(QImage& image) const
{
    const int w = image.width(), h = image.height();
    if (image.isNull() || (w == 1 && h == 1))
        return true;

    Mode mode = Mode::None;
    switch (m_Panel.g_PanelPalette.size()) {
    case 2:
        mode = Mode::Monochrome;
        break;
    case 16:
        mode = Mode::Gray16;
        break;
    case 256:
        mode = Mode::Palette256;
        break;
    case 0:
        if (m_Panel.g_ColorBits == 16)
            mode = Mode::Levels16;
        break;
    default:
        break;
    }
    if (mode == Mode::None)
        return true;

    // The rows are accessed as QRgb below, which needs 32-bit pixels. ARGB32 is accepted as it is,
    // so its alpha survives.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);

    // One error per pixel (per channel in the colour modes) for this row and
    // the next; the carry takes the share for the next pixel in the row.
    const int channels = (mode == Mode::Monochrome || mode == Mode::Gray16) ? 1 : 3;
    std::vector<float> errThis(size_t(w) * channels, 0.0f), errNext(size_t(w) * channels, 0.0f);
    float carry[3];

    for (int y = 0; y < h; ++y) {
        // After the swap errNext still holds the errors already spent on the previous row.
        std::fill(errNext.begin(), errNext.end(), 0.0f);
        std::fill(std::begin(carry), std::end(carry), 0.0f);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const bool forward = (y % 2) == 0;
        for (int k = 0; k < w; ++k) {
            const int x = forward ? k : w - 1 - k;
            const int ahead = forward ? x + 1 : x - 1;
            const bool hasAhead = ahead >= 0 && ahead < w;
            const QRgb px = row[x];
            int e[3] = {0, 0, 0};
            int out[3];

            if (channels == 1) {
                // The cast drops the fraction of the collected error; the colour modes add 0.5
                // before theirs.
                const int v = Luma(qRed(px), qGreen(px), qBlue(px)) + int(carry[0] + errThis[size_t(x)]);
                if (mode == Mode::Monochrome) {
                    const bool white = v > 127;
                    out[0] = out[1] = out[2] = white ? 255 : 0;
                    // A value of 100 turns black and passes on 100; 200 turns white and passes on
                    // -55.
                    e[0] = white ? v - 255 : v;
                } else {
                    // A value of 100 is 5 * 17 + 15; the remainder is above 8, so the grey becomes
                    // 6 * 17 = 102 and the error -2. The error is taken before clamping, so what
                    // the clamp cuts off is not passed on.
                    int q = v / 17;
                    const int rem = v % 17;
                    if (rem > 8) {
                        ++q;
                        e[0] = rem - 17;
                    } else {
                        e[0] = rem;
                    }
                    out[0] = out[1] = out[2] = ClampByte(q * 17);
                }
            } else {
                const int in[3] = {qRed(px), qGreen(px), qBlue(px)};
                int raw[3];
                for (int c = 0; c < 3; ++c) {
                    raw[c] = in[c] + int(carry[c] + errThis[size_t(x) * 3 + c] + 0.5f);
                    out[c] = ClampByte(raw[c]);
                }
                if (mode == Mode::Palette256) {
                    uint8_t r = uint8_t(out[0]), g = uint8_t(out[1]), b = uint8_t(out[2]);
                    FindNearestPaletteColor(r, g, b);
                    out[0] = r;
                    out[1] = g;
                    out[2] = b;
                } else {
                    out[0] = LevelOf(m_Panel.redLevelTable, m_Panel.g_RedLevel, out[0]);
                    out[1] = LevelOf(m_Panel.greenLevelTable, m_Panel.g_GreenLevel, out[1]);
                    out[2] = LevelOf(m_Panel.blueLevelTable, m_Panel.g_BlueLevel, out[2]);
                }
                // Measured from the unclamped value, so an overshoot is passed on as well: 270
                // shown as 255 leaves 15.
                for (int c = 0; c < 3; ++c)
                    e[c] = raw[c] - out[c];
            }

            // QRgb has red above green and blue, the reverse of a COLORREF, and the pixel keeps
            // its own alpha.
            row[x] = (px & 0xFF000000u) | uint32_t(out[0]) << 16 | uint32_t(out[1]) << 8 | uint32_t(out[2]);
            for (int c = 0; c < channels; ++c) {
                const float share = float(e[c]);
                // An error of 80 gives 30 to the next pixel, 30 below and 20 diagonally. The carry
                // is overwritten because this pixel has used it up, while errNext adds up shares
                // from several pixels.
                carry[c] = share * 3.0f / 8.0f;
                errNext[size_t(x) * channels + c] += share * 3.0f / 8.0f;
                if (hasAhead)
                    errNext[size_t(ahead) * channels + c] += share / 4.0f;
            }
        }
        // The errors gathered for the row below become the current ones.
        std::swap(errThis, errNext);
    }
    return true;
}
