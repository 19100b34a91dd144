#pragma once

#include "model/LogFont.h"
#include "model/Unit.h"
#include "model/UnitFieldTable.h"
#include "model/ValuePtr.h"
#include "units/data/TextEffects.h"

#include <QBrush>
#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IFontTable;
struct FontTableEntry;
struct SPageTextDataSetup;

// A text on the screen: a static text, a string display of a text variable
// or a number display of a numeric variable (width, decimals, number
// format), which may also show the panel's date and time or hide its value
// behind asterisks. It is a display while its value binding is set.
class CUnitText : public CUnitFields<CUnitText, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32804;
    static constexpr uint16_t kRecordVersion = 8;
    static constexpr int kTypeNameId = 170;

    enum Kind : int32_t { KindNumber = 0, KindText = 1 };
    enum DisplayMode : int32_t { ModeNormal = 0, ModeDateTime = 1, ModePassword = 2 };
    // Download type codes of the four forms.
    enum : uint8_t { CodeGlyphText = 0x0F, CodePictureText = 0x10, CodeStringDisplay = 0x11, CodeNumberDisplay = 0x12 };
    static constexpr int kTimeFormatCount = 6;
    static constexpr uint16_t kNoFont = 0xFFFF;

    CUnitText();
    ~CUnitText() override;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    const char* GetRuntimeClass() const override { return "CUnitText"; }

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader does beyond the record: the colours become panel colours.
    void FinishCopy() override;
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    // Fourteen properties: the geometry, the alignments, the colours, the
    // transparency, the value (9: the text, the float or the int by kind
    // and format), the width, decimals and leading zeros, the aux text.
    static CUnitFieldTable<CUnitText> Fields();
    // The data page's members (UnitTextSheet.cpp): the number shows for a
    // kind other than text and is stored for the number kind, the text the
    // other way round; the width follows the text's length for a static text.
    static std::span<const SPagePair<CUnitText, SPageTextDataSetup>> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;
    bool AdaptToPanelColors() override;

    // Settings, font, effects, mode and value of another text; the bindings
    // and the auxiliary text stay.
    virtual void CopyTextAttributes(const CUnitText* other);
    // Extent of the display text drawn with its effects in the unit's size.
    virtual void MeasureText(QSize* out);
    // Fills the project's system font from the default font while it is all zero.
    virtual void InitDefaultFont();

    // ---- display text (what the panel will show) ------------------------------
    bool IsDisplay() const { return m_bindValue.IsBound(); }
    std::string FormatDisplayText() const;
    // The date and time text of a layout; empty for a layout outside 0 to 5.
    static std::string FormatTime(int timeFormat, bool leadingZeros, int year, int month, int day, int hour,
                                  int minute, int second);

    // ---- download ------------------------------------------------------------
    uint8_t DownloadTypeCode() const;
    // Position of a matching font entry in the table, kNoFont when none.
    static uint16_t FindFont(const IFontTable& table, const FontTableEntry& entry);
    // The font of the given kind with this unit's effects and colours.
    FontTableEntry MakeFontEntry(uint32_t kind, const SLogFont& font) const;

    // ---- drawing -------------------------------------------------------------
    // Extent of a text of several lines in the context's font: the widest
    // line, and the height of "dd" per line.
    static QSize MeasureTextLines(CDC* dc, const std::string& text);
    // The lines of a text and their extents in a font, as a drawing context
    // measures them (MeasureTextLines). The unit keeps the last layout and
    // measures again only when the text or the font differs from it.
    struct STextLayout
    {
        bool valid = false;
        std::string text;
        SLogFont font;
        std::vector<std::string> lines;
        std::vector<int> widths;
        int lineHeight = 0; // the height of "dd"
        int width = 0;      // the widest line
        QSize Size() const { return QSize(width, lineHeight * int(lines.size())); }
    };
    const STextLayout& LayoutText(CDC* dc, const std::string& text, const SLogFont& font) const;
    // Shadow offset of a direction (degrees) and a distance.
    static QPoint ShadowOffset(int direction, int distance);
    // The rectangle a text takes when drawn in the layout rectangle.
    QRect MeasureTextRect(CDC* dc, const std::string& text, const QRect& layout, const STextEffects& effects) const;
    // Draws a text in the rectangle and gives the rectangle it took.
    // With `keepPicture` the effects are drawn once into a picture the unit
    // keeps, and drawn again from it while nothing that decides its pixels
    // changed (the picture's key).
    QRect PaintText(CDC* dc, const std::string& text, const STextEffects& effects, uint32_t textColor,
                    uint32_t backColor, const QRect& rect, bool panelColors, bool keepPicture = false) const;
    // The font the text is drawn in without effects.
    const SLogFont& DrawFont() const;
    // The font of the effects: the unit's, or "Times new Roman" in place of
    // a face the system does not have.
    SLogFont EffectsFont() const;
    // The brush that fills the text body: the text colour, the hatch style's
    // pattern in its two colours, or the three-colour gradient over `area`
    // (in panel colours with `panelColors`).
    static QBrush FillBrush(const STextEffects& effects, uint32_t textColor, const QRect& area, bool panelColors);

    // ---- text effects ----------------------------------------------------------
    const STextEffects& Effects() const { return m_effects.Get().effects; }
    STextEffects& EditEffects() { return m_effects.Edit().effects; }
    // Stores `effects`; the defaults leave the part unmade (or drop it).
    void SetEffects(const STextEffects& effects);

    // ---- fields, in declaration order ---------------------------------------
    int32_t m_kind = KindText;
    int32_t m_format = 0;            // OperandFormat: 0 decimal, 1 hex, 2 float, 3 unsigned
    std::string m_text;              // value of the text kind
    int32_t m_intValue = 0;          // value of the number kind, formats 0, 1, 3
    double m_doubleValue = 0;        // value of the number kind, format 2
    CUnitBinding m_bindValue;
    uint32_t m_textColor = 0xFFFFFF;
    CUnitBinding m_bindTextColor;
    uint32_t m_backColor = 0;
    CUnitBinding m_bindBackColor;
    SLogFont m_font;
    int32_t m_textWidth = 9;             // characters; a byte on the panel
    CUnitBinding m_bindTextWidth;
    int32_t m_decimals = 2;
    CUnitBinding m_bindDecimals;
    int32_t m_hAlign = 0;            // 0 left, 1 centre, 2 right
    CUnitBinding m_bindHAlign;
    int32_t m_vAlign = 0;            // 0 top, 1 middle, 2 bottom
    CUnitBinding m_bindVAlign;
    int32_t m_transparent = 0;
    CUnitBinding m_bindTransparent;
    int32_t m_leadingZeros = 0;
    CUnitBinding m_bindLeadingZeros;
    int32_t m_systemFont = 0;
    // The effects, kept out of line: most texts have none. A text that never
    // set them reads the defaults (Effects()); EditEffects() makes the part.
    struct SEffectsPart
    {
        STextEffects effects = STextEffects::Default();
    };
    CValuePtr<SEffectsPart> m_effects;
    std::optional<std::string> m_auxText;
    CUnitBinding m_bindAuxText;
    int32_t m_displayMode = ModeNormal;
    int32_t m_timeFormat = 0;

private:
    // Everything that decides the pixels of a text drawn with effects.
    struct SEffectsKey
    {
        std::string text;
        SLogFont font;
        STextEffects effects;
        uint32_t textColor = 0;
        uint32_t backColor = 0;
        int32_t transparent = 0;
        int32_t hAlign = 0;
        QRect rect;
        std::array<double, 6> transform{}; // logical to device pixels
        std::array<double, 2> brushOrigin{};
        int hints = 0;
        bool panelColors = false;
        uint64_t panelColorsStamp = 0;
        bool operator==(const SEffectsKey&) const = default;
    };
    // The body's fill brush of a size, and what decided it.
    struct SFillKey
    {
        STextEffects effects;
        uint32_t textColor = 0;
        QSize size;
        bool panelColors = false;
        uint64_t panelColorsStamp = 0;
        bool operator==(const SFillKey&) const = default;
    };
    struct SKeptPictures
    {
        bool keyValid = false;
        bool pictureMade = false; // for this key
        SEffectsKey key;
        QPoint origin;  // device position of the picture's top left
        QImage picture; // premultiplied; every pixel opaque or clear
        bool brushValid = false;
        SFillKey fillKey;
        QBrush fill; // placed at the origin
    };
    // What one unit keeps between paints, made on the first paint that needs
    // it; a copy of a unit starts without.
    template <class T> class CKept
    {
    public:
        CKept() = default;
        CKept(const CKept&) {}
        CKept& operator=(const CKept&)
        {
            m_kept.reset();
            return *this;
        }
        T& Get()
        {
            if (!m_kept)
                m_kept = std::make_unique<T>();
            return *m_kept;
        }
        void Drop() { m_kept.reset(); }

    private:
        std::unique_ptr<T> m_kept;
    };

    QBrush KeptFillBrush(const STextEffects& effects, uint32_t textColor, const QRect& area, bool panelColors) const;

    // The line layout, made on the first paint, with the effect pictures,
    // made on the first paint that draws effects: one part, so that a text
    // keeps a single pointer for both.
    struct SKept
    {
        STextLayout layout;
        CKept<SKeptPictures> pictures;
    };
    mutable CKept<SKept> m_kept;

};
