#pragma once

#include "model/PanelFormat.h"

#include <array>
#include <cstdint>
#include <vector>

class QImage;

// Reduces colours and pictures to what the panel can show: a palette of 2
// (black and white), 16 (greys) or 256 colours, or 16-bit direct colour with
// a few levels per channel. The application object owns one and offers its
// operations as services (ToPanelColor, QuantizeRgb, GetContrastColor,
// ConvertBitmapToPanelColors); a compile may keep its own copy.
class CPanelColorQuantizer
{
public:
    CPanelColorQuantizer() = default;
    explicit CPanelColorQuantizer(const PanelFormat& panel) { SetPanel(panel); }
    virtual ~CPanelColorQuantizer() = default;

    // Takes the panel's palette, depth and level tables; empties the index.
    void SetPanel(const PanelFormat& panel);
    const PanelFormat& Panel() const { return m_Panel; }
    // Changes (to a number no quantizer had before) whenever the panel or
    // the colour index changes; a copy keeps it, as it converts alike.
    uint64_t Stamp() const { return m_stamp; }

    // The nearest-colour index: 256 buckets over a coarse RGB grid (red and
    // green 0..7, blue 0..3), built for a 256-colour palette.
    static int ColorBucketOf(uint8_t r, uint8_t g, uint8_t b);
    static int ColorBucketOfRgb(uint32_t colour);
    void BuildColorBuckets();
    void ClearColorBuckets();
    bool IsColorBucketsBuilt() const;
    const std::vector<uint32_t>& Bucket(int index) const { return m_Buckets[size_t(index)]; }

    // (299 R + 587 G + 114 B) / 1000, in integers.
    static int Luma(int r, int g, int b);
    static int LumaOfBgr(const uint8_t* bgr);
    static int LumaOfRgb(uint32_t colour);

    // Nearest colour of the 256-colour palette through the index: searches
    // shells of growing radius around the colour's bucket and stops at the
    // first shell holding a colour. False, channels unchanged, when the
    // index is empty.
    bool FindNearestPaletteColor(uint8_t& r, uint8_t& g, uint8_t& b) const;
    // Luma above 127 becomes white, else black.
    static bool ToMonochrome(uint8_t& r, uint8_t& g, uint8_t& b);
    // One of the 16 greys 0, 17, ..., 255.
    static bool ToGray16(uint8_t& r, uint8_t& g, uint8_t& b);
    // Level search of one channel: the value becomes its nearest level and
    // `index` that level's position (255, value unchanged, without levels).
    bool QuantizeRed(uint8_t& value, uint8_t& index) const;
    bool QuantizeGreen(uint8_t& value, uint8_t& index) const;
    bool QuantizeBlue(uint8_t& value, uint8_t& index) const;
    bool QuantizeRgb(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& ri, uint8_t& gi, uint8_t& bi) const;

    // Replaces the colour by the panel colour that stands for it.
    bool ToPanelColor(uint32_t& colour) const;
    // The panel colour nearest to the inverse of the colour.
    uint32_t GetContrastColor(uint32_t colour) const;
    // Converts a picture in place to the panel's colours with serpentine
    // error diffusion. Pictures that are not 32 bits per pixel become RGB32;
    // the fourth byte of a 32-bit picture is kept.
    bool ConvertBitmapToPanelColors(QImage& image) const;

private:
    PanelFormat m_Panel;
    // Each channel's nearest level index for every value, made from the
    // panel's level tables when the panel is set: colours are converted by
    // the ten thousand while a project is read.
    using LevelIndex = std::array<uint8_t, 256>;
    LevelIndex m_redIndex = NoLevels(), m_greenIndex = NoLevels(), m_blueIndex = NoLevels();
    // And the level each value becomes (the value itself without levels).
    using LevelValue = std::array<uint8_t, 256>;
    LevelValue m_redLevel = Unchanged(), m_greenLevel = Unchanged(), m_blueLevel = Unchanged();
    static LevelIndex NoLevels();
    static LevelIndex IndexOfLevels(const std::vector<uint8_t>& levels);
    static LevelValue Unchanged();
    static LevelValue ValueOfLevels(const std::vector<uint8_t>& levels, const LevelIndex& index);
    // A bucket holds as many colours as the palette puts into it: a palette
    // of 256 evenly spaced greys puts 24 into one.
    std::array<std::vector<uint32_t>, 256> m_Buckets;
    uint64_t m_stamp = NextStamp();
    static uint64_t NextStamp();
};
