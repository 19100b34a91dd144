#pragma once

#include "compile/IGlyphRenderer.h"
#include "model/LogFont.h"
#include "model/PanelFormat.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <string>

class CPanelColorQuantizer;
class QFont;
class QImage;

// Draws the download's glyphs with Qt into small images and encodes them in
// the panel's formats. Plain glyphs are one-bit ink masks; glyphs of text
// with effects (outline, hatch or gradient fill) are drawn in colour with a
// mask of the transparent pixels. Windows face names are mapped to the
// installed faces that stand in for them.
//
// Colour glyphs are laid out as the panel's text units expect: the text is
// measured centred in a 100 x 100 layout box, the box rounded (halves away
// from zero) with its left and top edges moved in by one pixel; a glyph is
// that box narrowed on both sides to the character's advance width. The
// drawing happens in a scratch image that covers the whole box, so glyphs
// wider or taller than the layout box are not cut off.
//
// Safe on a worker thread: it only draws into images.
class CPanelGlyphRenderer : public IGlyphRenderer
{
public:
    // `systemFont` draws the CJK glyphs; `quantizer` (may be null) reduces
    // gradient-filled glyphs to the panel's colours.
    CPanelGlyphRenderer(const PanelFormat& panel, const SLogFont& systemFont,
                        const CPanelColorQuantizer* quantizer = nullptr);

    uint16_t GetFontHeight(const SLogFont& font) override;
    uint16_t GetCharWidth(uint8_t c, const SLogFont& font) override;
    std::vector<uint8_t> RenderGlyph(uint8_t c, const SLogFont& font, uint16_t height) override;
    uint16_t GetCjkCharHeight() override;
    uint16_t GetCjkCharWidth() override;
    std::vector<uint8_t> RenderCjkGlyph(uint16_t code, uint16_t width, uint16_t height) override;
    bool CanRenderCjk() override { return HasCjkFont(); }
    uint16_t GetCustomFontHeight(const FontTableEntry& entry) override;
    ColourGlyph RenderScreenTexts(const FontTableEntry& entry, uint8_t c) override;

    // The box the text takes when drawn with the entry's font and effects,
    // in layout-box coordinates.
    QRect MeasureText(const FontTableEntry& entry, const QString& text) const;
    // Draws the text with the entry's font and effects into `image`, whose
    // top-left pixel stands for layout-box point `origin`.
    void RenderText(QImage& image, QPoint origin, const QString& text, const FontTableEntry& entry) const;

    // The font a LOGFONT stands for: the installed stand-in of a Windows
    // face, the height clamped to what a panel can show, no smoothing.
    static QFont MakeFont(const SLogFont& font);
    // The width of the text in the font: the sum of the advances of the
    // glyphs the font's own face has for its characters.
    static qreal TextAdvance(const QFont& font, const QString& text);
    // The installed face that stands for a Windows face name.
    static QString SubstituteFace(const QString& face);
    // The Windows face names the project files name and the installed faces
    // that stand for them, each once.
    static QStringList KnownFaces();
    // Whether an installed face can draw the CJK glyphs.
    static bool HasCjkFont();
    // Whether the face of the font (after the substitution) is installed.
    static bool IsFaceInstalled(const SLogFont& font);
    // The text of one single-byte character code: ASCII, above 127 Latin-1.
    static QString CharText(uint8_t c);
    // The character of a GB2312 double-byte code; empty when it has none.
    static QString CjkText(uint16_t code);

private:
    QFont CjkFont() const;

    PanelFormat m_panel;
    SLogFont m_systemFont;
    const CPanelColorQuantizer* m_quantizer = nullptr;
};
