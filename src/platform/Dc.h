#pragma once

#include "platform/Brush.h"
#include "platform/Font.h"
#include "platform/GdiTypes.h"
#include "platform/Pen.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPolygon;
class QPaintDevice;

// The drawing context the units draw through: a thin layer over QPainter that
// keeps the rules of the drawing code the system was written against where
// they show on screen.
// - Coordinates are logical and mapped to device pixels by the mapping mode,
//   the window and viewport origins and extents (MM_TEXT: one to one;
//   MM_ANISOTROPIC: the editor's zoom). Every shape is mapped corner by corner
//   and drawn in device pixels, so edges fall where the panel editor always
//   put them.
// - Rectangles and ellipses leave out their right and bottom edges; a line
//   leaves out its last pixel; a rectangle without a pen fills one pixel less
//   to the right and bottom.
// - A pen of width 0 or 1 is one device pixel wide; wider pens grow with the
//   mapping. Styled pens (dash, dot) are one pixel wide and fill their gaps
//   with the background colour in OPAQUE background mode.
// - The mix mode (R2_*) applies to pens and brush fills: R2_NOT and R2_XORPEN
//   drawn twice give back the pixels underneath, which is how rubber bands are
//   drawn and erased.
// Gradients, paths, hatches and anti-aliasing go to the painter directly
// (Painter(), with DeviceTransform() for the mapping).
//
// A context without a paint device only maps coordinates (the view uses one
// to convert between client and screen points).
class CDC
{
public:
    // A context that maps but draws nothing.
    CDC();
    // Draws into an image (a memory context); the image must outlive it.
    explicit CDC(QImage* image);
    // Draws through a painter that someone else began and ends.
    explicit CDC(QPainter* painter);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The image of a memory context; null otherwise.
    QImage* Image() const { return m_image; }
    // The painter, for what goes straight to QPainter; null without a device.
    // It draws in device pixels: combine with DeviceTransform().
    QPainter* Painter() const { return m_painter; }
    QTransform DeviceTransform() const;

    // ---- mapping -------------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    QPoint SetWindowOrg(int x, int y);
    QPoint GetWindowOrg() const { return m_state.windowOrg; }
    QSize SetWindowExt(int cx, int cy);
    QSize GetWindowExt() const;
    QPoint SetViewportOrg(int x, int y);
    QPoint GetViewportOrg() const { return m_state.viewportOrg; }
    QPoint OffsetViewportOrg(int dx, int dy);
    QSize SetViewportExt(int cx, int cy);
    QSize GetViewportExt() const;

    // Conversions round to the nearest pixel, halves away from zero. A
    // rectangle converts its two corners (left, top) and (right, bottom).
    QPoint LPtoDP(QPoint p) const;
    QRect LPtoDP(const QRect& r) const;
    QPoint DPtoLP(QPoint p) const;
    QRect DPtoLP(const QRect& r) const;
    // A logical length along x or y in device pixels (sign kept).
    int LengthToDeviceX(int length) const;
    int LengthToDeviceY(int length) const;

    // ---- objects and modes (each setter returns the previous value) ------------
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    const CPen& GetCurrentPen() const { return m_state.pen; }
    const CBrush& GetCurrentBrush() const { return m_state.brush; }
    const CFont& GetCurrentFont() const { return m_state.font; }
    int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFillMode; }

    // Saves everything above and the current position; RestoreDC(-1) returns
    // to the last saved state, RestoreDC(n) to the state SaveDC returned n for.
    int SaveDC();
    bool RestoreDC(int saved);

    // ---- lines -----------------------------------------------------------------
    QPoint MoveTo(int x, int y);
    QPoint GetCurrentPosition() const { return m_state.position; }
    // A line from the current position up to, not including, (x, y), which
    // becomes the current position.
    bool LineTo(int x, int y);
    // Lines through the points; the last point is not drawn.
    bool Polyline(const std::vector<QPoint>& points);

    // ---- filled shapes (outlined with the pen, filled with the brush) -------------
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const QRect& r) { return Rectangle(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
    bool Ellipse(int left, int top, int right, int bottom);
    bool RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    bool Polygon(const std::vector<QPoint>& points);
    // A part of the ellipse inscribed in (left, top, right, bottom), from the
    // ray of its centre through (sx, sy) clockwise on the screen to the ray
    // through (ex, ey); equal rays give the whole ellipse. Arc draws the
    // curve in the pen; Pie closes it with the two radii and fills it with
    // the brush.
    bool Arc(int left, int top, int right, int bottom, int sx, int sy, int ex, int ey);
    bool Pie(int left, int top, int right, int bottom, int sx, int sy, int ex, int ey);
    // Fill without outline, the full rectangle (right and bottom edges out).
    void FillRect(const QRect& r, const CBrush& brush);
    void FillSolidRect(const QRect& r, COLORREF color);
    // A one-pixel frame in the brush colour around the inside of r.
    void FrameRect(const QRect& r, const CBrush& brush);
    // Inverts every pixel of the rectangle.
    void InvertRect(const QRect& r);

    // ---- pixels ---------------------------------------------------------------------
    // Only a memory context has pixels to read; others answer 0xFFFFFFFF.
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    // ---- text -------------------------------------------------------------------------
    // The text's top-left corner at (x, y); in OPAQUE background mode its cell
    // is filled with the background colour first. A line is drawn once into
    // a picture its thread keeps (by text, font, scale and colours) and drawn
    // again from it, with the same pixels.
    bool TextOut(int x, int y, const QString& text);
    // Whether the calling thread keeps text pictures and extents (on by
    // default); off, every line is shaped again, for comparing the two.
    static void KeepTextPictures(bool keep);
    // While one lives, the calling thread draws its lines straight and
    // makes no pictures of them; extents are still kept. For work that
    // draws each line once however often it runs (a compile keeps what it
    // rendered itself): a picture only pays for itself when the same line
    // is drawn again and again, as a screen is painted.
    class CStraightTextScope
    {
    public:
        CStraightTextScope();
        ~CStraightTextScope();
        CStraightTextScope(const CStraightTextScope&) = delete;
        CStraightTextScope& operator=(const CStraightTextScope&) = delete;
    };
    // The line pictures the calling thread keeps.
    static size_t KeptTextPictureCount();
    // Text bytes of the model (the active code page).
    bool TextOut(int x, int y, const std::string& bytes);
    // Width and height of the text's cell in logical units (kept per thread
    // by font and text).
    QSize GetTextExtent(const QString& text) const;
    QSize GetTextExtent(const std::string& bytes) const;

    // ---- block transfers ------------------------------------------------------------------
    // From a memory context. Supported operations: SRCCOPY, SRCPAINT, SRCAND,
    // SRCINVERT, NOTSRCCOPY and those of PatBlt; false for others or without an image.
    bool BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                    uint32_t rop);
    // With the current brush or no source: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS.
    bool PatBlt(int x, int y, int width, int height, uint32_t rop);

private:
    struct State
    {
        int mapMode = MM_TEXT;
        QPoint windowOrg;
        QSize windowExt{1, 1};
        QPoint viewportOrg;
        QSize viewportExt{1, 1};
        CPen pen;
        CBrush brush;
        CFont font;
        int rop2 = R2_COPYPEN;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int polyFillMode = ALTERNATE;
        QPoint position;
    };

    double ScaleX() const;
    double ScaleY() const;
    QRect DeviceRect(int left, int top, int right, int bottom) const;
    int DevicePenWidth() const;
    void StrokePath(const QPolygon& device, bool closed);
    // The points in device units.
    QPolygon DevicePolygon(const std::vector<QPoint>& points) const;
    // Sets the painter up for the pen (outline) or for the brush (fill) under
    // the mix mode; false when nothing is to be drawn.
    bool PreparePen(bool background) const;
    bool PrepareFill(const CBrush& brush) const;
    bool PrepareMix(int rop2) const;
    void DrawOutlined(int left, int top, int right, int bottom, int kind, int cornerW, int cornerH);
    void DrawArc(int left, int top, int right, int bottom, QPoint start, QPoint end, bool pie);

    // The Qt font and its metrics for text drawn in a font at a scale; the
    // last one is kept, since the texts of a screen mostly share their font.
    struct TextFont;
    const TextFont& TextFontAt(double scale) const;

    QImage* m_image = nullptr;
    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    State m_state;
    std::vector<State> m_saved;
    mutable std::unique_ptr<TextFont> m_textFont;
};
