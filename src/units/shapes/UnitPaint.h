#pragma once

#include "model/Unit.h"
#include "model/UnitFieldTable.h"
#include "model/ValuePtr.h"
#include "platform/PropertySheetRequest.h"
#include "units/shapes/PaintFillStyle.h"

#include <QImage>

#include <array>
#include <functional>
#include <cstdint>

class CPanelColorQuantizer;
class CUnitCompileContext;
class QPainterPath;

// Base of the vector shapes (rectangle, ellipse, round rectangle and the
// shapes that follow them): one line style (width, colour, pen style), one
// fill record with six fill styles, a binding for each of these values and
// a cached picture of the two gradient fills.
//
// Properties shared by the shapes (LineFields): 0 x, 1 y, 2 height, 3 width,
// 4 pen style, 5 line width, 6 line colour. A shape numbers its further
// properties itself; the fill colour items of the current style
// (ColorItemFields) follow from the index the shape gives as `first`.
//
// The fill values share their storage between the styles: changing the style
// clears nothing, so a style chosen again shows what it held.
class CUnitPaint : public CUnitFields<CUnitPaint, CUnit>
{
public:
    // Version of the shape part of the project record written now.
    static constexpr uint16_t kShapeVersion = 5;
    // Language strings of the geometry property names.
    static constexpr int kNameX = 13, kNameY = 14, kNameHeight = 132, kNameWidth = 133;

    CUnitPaint();
    ~CUnitPaint() override;

    const char* GetRuntimeClass() const override { return "CUnitPaint"; }
    // The base record, then the shape part.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // The base record, then the shape part of versions 1 to 5.
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader does beyond the record: the gradient picture is made anew.
    void FinishCopy() override;
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    void ApplyProportions(const QRect& parent) override;

    // ---- field table rows ------------------------------------------------------

    // The geometry (the stored 4 bytes, folded as ints), 4 pen style and
    // 5 line width (one byte, code 1, folded as ints) and 6 the line colour
    // (code 5, folded as a colour).
    template <class U> static constexpr std::array<SUnitField<U>, 7> LineFields();
    // The current style's colour items from `first` (colours, folded as
    // colours): one for solid, mesh and shade, two for hatch and centre,
    // five for linear, none for a style outside 0 .. 5.
    template <class U> static constexpr std::array<SUnitField<U>, 11> ColorItemFields(int first);
    // The filled shapes: property 7 is fill on, the fill colour items follow
    // from 8.
    static constexpr int kFillOnIndex = 7;
    static constexpr int kFirstColorItem = 8;
    // The line rows alone: the table of a shape without a fill.
    static CUnitFieldTable<CUnitPaint> Fields();
    // The table of the rectangle, the ellipse and the round rectangle: the
    // line rows, 7 fill on (on/off, folded as an int), the colour items from 8.
    static CUnitFieldTable<CUnitPaint> FilledFields();
    // Line colour = contrast, fill colour = normal.
    bool SetDefaultColors(uint32_t contrast, uint32_t normal) override;
    // The line colour and the colours of the current fill style become panel
    // colours (the mesh density and the hatch colours are left as they are).
    bool AdaptToPanelColors() override;

    // ---- fill colour items ---------------------------------------------------

    // Colour items of the current style: 1 for solid, mesh and shade, 2 for
    // hatch and centre, 5 for linear, 0 for a style outside 0 .. 5.
    int GetFillColorCount() const;
    // first + item for the address of a colour item field, else 255.
    int FindColorItemIndex(const void* field, int first) const;

    // ---- current values for drawing ------------------------------------------

    int32_t CurrentFillOn() const;
    uint32_t CurrentLineColor() const;
    int32_t CurrentLineWidth() const;
    // Colour item i (0 .. 4) of the current style: the bound colour, else
    // the item's field (0 for an item the style does not have).
    uint32_t CurrentColorItem(int item) const;
    // The stop count the painting uses: 2 .. 5 (a damaged record may hold
    // anything).
    int UsableStopCount() const;

    // A fill slot read as a float and written from one (centre fill).
    float SlotFloat(int slot) const;
    void SetSlotFloat(int slot, float value);

    // The byte the download sends for the pen style.
    uint8_t GetDownLineStyle() const { return uint8_t(m_nPenStyle); }

    // ---- drawing (UnitPaintDraw.cpp) ------------------------------------------

    // The mesh of a density as six bytes (row 0, 0, row 1, 0, row 2, 0), the
    // three high bits of each row byte, a 0 bit a painted dot. The cell is
    // anchored at the shape's top-left corner `left`, `top`; on a dark screen
    // background the density is inverted.
    static void MakeMeshPattern(int density, int left, int top, uint8_t bits[6]);
    // The outline a shape fills: the rectangle, the inscribed ellipse or the
    // rectangle with rounded corners.
    // Path: an outline of the shape's own (a polygon, a pie), given in
    // logical coordinates to the painting operations below.
    enum class EOutline { Rectangle, Ellipse, RoundRect, Path };
    // The gradient fill of the current style over a rectangle, rendered into
    // the cache when it is stale (or of another size) and reduced to the
    // panel's colours. The centre gradient runs to the outline.
    const QImage& GradientCache(const QRect& rect, EOutline outline);

    // ---- fields, in declaration order -------------------------------------------

    int32_t m_nLineWidth = 1;
    uint32_t m_crLineColor = 0;
    int32_t m_nPenStyle = 0;
    CUnitBinding m_bindLineColor;
    CUnitBinding m_bindPenStyle;
    CUnitBinding m_bindLineWidth;
    std::array<CUnitBinding, 5> m_bindFillColor;
    CUnitBinding m_bindFillOn;
    int32_t m_bFillOn = 1;
    int32_t m_nFillStyle = FillSolid;
    uint32_t m_crFill = 0;
    uint32_t m_nFill2 = 0;
    std::array<uint32_t, 5> m_FillSlot{};
    std::array<float, 3> m_fStopPos{0.25f, 0.5f, 0.75f};
    uint8_t m_nStopCount = 2;
    uint8_t m_nGradientMode = 0;
    uint16_t m_nGradientAngle = 0;
    int32_t m_bCacheStale = 1;
    CValuePtr<QImage> m_bmpCache; // the gradient's picture (GradientCache); none without a gradient

protected:
    // Field of colour item `item` (0 .. 4) of the current style, null when
    // the style has no such item.
    uint32_t* ColorItemField(int item);
    const uint32_t* ColorItemField(int item) const;

    // The hatch fill of the current colours over the shape's outline,
    // anchored at `origin`; a null origin anchors at the context's origin.
    void PaintHatch(CDC& dc, const QRect& rect, EOutline outline, QSize corner, const QPoint* origin,
                    const QPainterPath* path = nullptr) const;
    // The mesh fill over the shape's outline (no pen: one pixel short at the
    // right and bottom, as the panel's editor has always drawn it).
    void PaintMesh(CDC& dc, const QRect& rect, EOutline outline, QSize corner,
                   const QPainterPath* path = nullptr) const;
    // Copies the gradient cache over the shape's interior; outside it the
    // target is left as it was.
    void PaintGradient(CDC& dc, const QRect& rect, EOutline outline, QSize corner, const QPainterPath* path = nullptr);

    // How a filled shape (rectangle, ellipse, rounded rectangle) differs in
    // the editor's picture.
    struct SFilledDraw
    {
        EOutline outline = EOutline::Rectangle;
        // The rounded rectangle's corner for the outline, the hatch and the
        // gradient, and for the mesh.
        QSize corner;
        QSize meshCorner;
        // The pen width of the outline without fill and of the solid fill.
        int plainPenWidth = 1;
        int solidPenWidth = 1;
        // The hatch starts at the shape's corner moved by fill slots 1 and
        // 2; otherwise at the context's origin.
        bool hatchAtCorner = false;
        // A shape of its own outline (EOutline::Path): the path the fills
        // paint, the operation that draws the shape in the context's pen and
        // brush, the rectangle the fills cover and the hatch's corner.
        const QPainterPath* path = nullptr;
        std::function<void(CDC&)> shape;
        const QRect* bounds = nullptr;
        const QPoint* hatchCorner = nullptr;
    };
    // The shape in its current styles over its bound rectangle (or the
    // given bounds): the outline alone when the fill is off, otherwise the
    // fill of its style.
    void DrawFilled(CDC& dc, const SFilledDraw& how);
    // The rubber band while the shape is dragged out: the outline at the old
    // size is inverted away and drawn at the new one in the shape's pen.
    // Without a context only the size follows the mouse.
    void TrackCreateOutline(CDC* dc, int x, int y, EOutline outline, QSize corner);

    // ---- download (UnitPaintDownload.cpp) ----------------------------------------

    // Whether the current fill goes to the panel as a picture (mesh, hatch
    // and gradients) rather than a record the panel draws.
    bool IsPictureForm() const;
    // The common fields of the native records: the four geometry values (as
    // given, in the record's order), the pen style, the line width and the
    // outline colour, each with its binding in a dynamic record.
    struct SDownGeometry
    {
        int32_t v[4];
        const CUnitBinding* bind[4];
    };
    void WriteDownCommon(CByteWriter& w, CUnitDownloadContext& ctx, const SDownGeometry& g, int32_t lineWidth,
                         const CUnitBinding& lineWidthBinding, uint32_t outline,
                         const CUnitBinding& outlineBinding) const;
    // The picture record (0x0D): left, top and the pooled picture's index.
    // `size` is the picture's size; `mask` renders the transparency mask
    // (white transparent) or is null for a rectangular picture. `origin`
    // (null: the unit's x and y) is the picture's top-left corner on the
    // screen, the record's left and top.
    using MaskPainter = void (*)(const CUnitPaint& unit, CDC& dc, int width, int height);
    void WriteDownPicture(CByteWriter& w, CUnitDownloadContext& ctx, QSize size, MaskPainter mask,
                          const QPoint* origin = nullptr);
    // The mask records of a pie or a polygon: 0x0B (the outline mask, one
    // colour) or 0x0C (`filled`: the shape mask, fill on, the fill colour
    // and the fill mask). `area` is the mask rectangle M; the painters draw
    // a mask white on black in screen coordinates (the context puts M's
    // corner at 0, 0): `outline` the outline mask of 0x0B or the shape mask
    // of 0x0C, `fill` the fill mask of 0x0C.
    struct SDownMasks
    {
        QRect area;
        uint32_t lineColor = 0;
        bool filled = false;
        int32_t fillOn = 0;
        uint32_t fillColor = 0;
        std::function<void(CDC&)> outline;
        std::function<void(CDC&)> fill;
    };
    void WriteDownMasks(CByteWriter& w, CUnitDownloadContext& ctx, const SDownMasks& masks);
    // The dynamic flag of a native record: any of the nine bindings bound.
    int32_t NativeDynamicFlag() const;
    // The fill colour the native records send: the fill colour, or with the
    // shade fill the shaded colour (which then is the outline colour too).
    bool SendsShade() const;
    uint32_t DownShadeColor(const CUnitDownloadContext& ctx) const;
    // The fill-on byte and the fill colour that end the native records.
    void WriteDownFill(CByteWriter& w, CUnitDownloadContext& ctx) const;

    // ---- the filled shapes' common layout (UnitPaintFilled.cpp) ---------------
    // The own part of the record that follows the shape part: versions 1 and
    // 2 carried the fill there (`keepFillOn`: the fill-on byte is skipped).
    // False, with the reason in the reader, for a version the class does not
    // know (`maxVersion`: 3, or 4 with the corner radius that `radius` takes).
    bool LoadFilledOwnPart(CByteReader& r, CUnitLoadContext& ctx, bool keepFillOn, uint16_t maxVersion,
                           int32_t* radius);
    // A shape's sheet request: caption, subject and owner, and the line
    // style page first (with the straight line's shade percent).
    SPropertySheetRequest LineSheetRequest(CWnd* parent, const char* sheetName, int captionId,
                                           int shadePercent = 0);
    // The sheet of line style, corners (with `radius`), colours, fill and
    // position pages.
    void ShowFilledSheet(CWnd* parent, int captionId, const char* sheetName, bool fillCheck, int32_t* radius);

private:
    // What a shape holds only now and then, kept out of line.
    struct SRarelySet
    {
        // The colour reduction of the compile that renders the shape's
        // picture; null: the application's, for the editor's screen.
        const CPanelColorQuantizer* renderQuantizer = nullptr;
        // A binding that an old record carries for a value the shape no
        // longer keeps: it is read like any other, so that the references
        // the reader queues have a place to land, and then ignored.
        CUnitBinding droppedBinding;
    };
    CValuePtr<SRarelySet> m_rarelySet;
};

template <class U> constexpr std::array<SUnitField<U>, 7> CUnitPaint::LineFields()
{
    const auto geometry = GeometryFields<U>(kNameX, kNameY, kNameHeight, kNameWidth, 1, 10);
    return {{
        geometry[0],
        geometry[1],
        geometry[2],
        geometry[3],
        {4, 160, 3, &U::m_nPenStyle, &U::m_bindPenStyle, EFieldValue::U8, EFieldFold::Int},
        {5, 161, 4, &U::m_nLineWidth, &U::m_bindLineWidth, EFieldValue::U8, EFieldFold::Int},
        {6, 159, 0, &U::m_crLineColor, &U::m_bindLineColor, EFieldValue::Color, EFieldFold::Color},
    }};
}

template <class U> constexpr std::array<SUnitField<U>, 11> CUnitPaint::ColorItemFields(int first)
{
    using Pred = bool (*)(const U&);
    const Pred solid = [](const U& u) { return u.m_nFillStyle == FillSolid || u.m_nFillStyle == FillDot; };
    const Pred meek = [](const U& u) { return u.m_nFillStyle == FillMeek; };
    const Pred hatch = [](const U& u) { return u.m_nFillStyle == FillHatch; };
    const Pred linear = [](const U& u) { return u.m_nFillStyle == FillLinear; };
    const Pred centre = [](const U& u) { return u.m_nFillStyle == FillCenter; };
    constexpr auto kColor = EFieldValue::Color;
    constexpr auto kFold = EFieldFold::Color;
    auto item = [&](int i, const char* name, CUnitFieldPtr<U> field, Pred when) {
        return SUnitField<U>{first + i, name, 0, field, {&U::m_bindFillColor, i}, kColor, kFold, when};
    };
    auto slot = [&](int i, const char* name) { return item(i, name, {&U::m_FillSlot, i}, linear); };
    return {{
        item(0, "Solid Color", &U::m_crFill, solid),
        item(0, "Meek Color", &U::m_crFill, meek),
        item(0, "Fore Color", &U::m_crFill, hatch),
        item(1, "Back Color", &U::m_nFill2, hatch),
        slot(0, "Linear Color1"),
        slot(1, "Linear Color2"),
        slot(2, "Linear Color3"),
        slot(3, "Linear Color4"),
        slot(4, "Linear Color5"),
        item(0, "Center Color", &U::m_crFill, centre),
        item(1, "Surround Color", &U::m_nFill2, centre),
    }};
}
