#include "units/shapes/UnitPaint.h"

#include "model/PanelPixelData.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"
#include "units/shapes/ShadeColor.h"

#include <QImage>

#include <algorithm>
#include <string>

// What the shapes share in their download records: the fields every native
// record starts with, and the picture record of the fills the panel cannot
// draw itself (mesh, hatch, gradients), rendered here at compile time.

namespace {
constexpr uint8_t kPictureTypeCode = 0x0D;
constexpr uint8_t kOutlineMaskTypeCode = 0x0B;
constexpr uint8_t kFilledMaskTypeCode = 0x0C;
} // namespace

bool CUnitPaint::IsPictureForm() const
{
    if (!m_bFillOn)
        return false;
    return m_nFillStyle == FillDot || m_nFillStyle == FillHatch || m_nFillStyle == FillLinear ||
           m_nFillStyle == FillCenter;
}

int32_t CUnitPaint::NativeDynamicFlag() const
{
    return CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindWidth, &m_bindHeight, &m_bindPenStyle,
                                              &m_bindLineWidth, &m_bindLineColor, &m_bindFillOn,
                                              &m_bindFillColor[0]});
}

void CUnitPaint::WriteDownCommon(CByteWriter& w, CUnitDownloadContext& ctx, const SDownGeometry& g, int32_t lineWidth,
                                 const CUnitBinding& lineWidthBinding, uint32_t outline,
                                 const CUnitBinding& outlineBinding) const
{
    const bool dynamic = m_dynamic == 255;
    for (int i = 0; i < 4; ++i)
        ctx.BoundValue(w, g.v[i], *g.bind[i], m_dynamic);
    w.U8(GetDownLineStyle());
    if (dynamic)
        ctx.Binding(w, m_bindPenStyle);
    ctx.BoundValue(w, lineWidth, lineWidthBinding, m_dynamic);
    ctx.Color(w, outline);
    if (dynamic)
        ctx.Binding(w, outlineBinding);
}

void CUnitPaint::WriteDownPicture(CByteWriter& w, CUnitDownloadContext& ctx, QSize size, MaskPainter mask,
                                  const QPoint* origin)
{
    const QPoint corner = origin ? *origin : QPoint(m_x, m_y);
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY});
    WriteDownloadHead(w, ctx, kPictureTypeCode);
    ctx.BoundValue(w, corner.x(), m_bindX, m_dynamic);
    ctx.BoundValue(w, corner.y(), m_bindY, m_dynamic);
    if (ctx.IsSizing()) {
        // The pool is filled once, by the real write; the index has its size.
        w.U16(0);
        return;
    }
    // A shape one pixel wide or high still has a picture of one pixel.
    const int width = std::max(1, size.width()), height = std::max(1, size.height());
    const PanelFormat& panel = ctx.Panel();

    // The same shape at the same place is rendered once per compile.
    std::string key;
    const std::string what = "shape " + std::to_string(corner.x()) + ' ' + std::to_string(corner.y()) + ' ' +
                             std::to_string(width) + ' ' + std::to_string(height) + ' ' +
                             std::to_string(reinterpret_cast<uintptr_t>(mask));
    const bool keyed = ctx.Compile().PictureKey(*this, what, key);
    if (keyed) {
        if (const int* known = ctx.Compile().FindRenderedPicture(key)) {
            w.U16(uint16_t(std::max(*known, 0)));
            return;
        }
    }

    // The shape is drawn at its own position on black, so that fills anchored
    // to the screen (the mesh, the hatch origin) come out as on the screen;
    // only the picture's area is kept. Unlike a scratch of the screen's size,
    // a shape reaching beyond the screen keeps all of its picture.
    QImage picture(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        // A compile may run on the download worker: the gradient is reduced
        // with the compile's own colour reduction, never the application's,
        // and rendered afresh for the compile's panel.
        m_rarelySet.Edit().renderQuantizer = &ctx.Compile().quantizer;
        m_bCacheStale = 1;
        CDC dc(&picture);
        dc.SetViewportOrg(-corner.x(), -corner.y());
        Draw(&dc, true);
        m_rarelySet.Edit().renderQuantizer = nullptr;
        m_bCacheStale = 1;
    }
    const std::vector<uint8_t> pixels = ConvertImageToPanel(picture, width, height, panel);
    std::vector<uint8_t> maskRecord;
    if (mask) {
        QImage maskImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
        maskImage.fill(Qt::black);
        {
            CDC dc(&maskImage);
            mask(*this, dc, width, height);
            // The shape's interior turns black (opaque), the rest white.
            dc.PatBlt(0, 0, width, height, DSTINVERT);
        }
        maskRecord = MakeColorMask(0xFFFFFF, maskImage, width, height, panel);
    }
    const int index = ctx.Compile().g_PicturePool.AddImage(width, height, pixels, maskRecord);
    if (keyed)
        ctx.Compile().NoteRenderedPicture(std::move(key), index);
    w.U16(uint16_t(std::max(index, 0)));
}

// The shade goes to the panel as a plain colour. An unfilled shape shows its
// line colour in the editor, so only a filled one (or one whose fill the
// panel switches) sends the shade as its outline.
bool CUnitPaint::SendsShade() const
{
    return m_nFillStyle == FillMeek && (m_bFillOn || m_bindFillOn.IsBound());
}

uint32_t CUnitPaint::DownShadeColor(const CUnitDownloadContext& ctx) const
{
    return ShadeColor(m_crFill, int32_t(m_nFill2), ctx.Panel().g_PanelPalette);
}

void CUnitPaint::WriteDownFill(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    w.U8(uint8_t(m_bFillOn));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindFillOn);
    ctx.Color(w, SendsShade() ? DownShadeColor(ctx) : m_crFill);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindFillColor[0]);
}

void CUnitPaint::WriteDownMasks(CByteWriter& w, CUnitDownloadContext& ctx, const SDownMasks& masks)
{
    if (masks.filled)
        m_dynamic = CUnitDownloadContext::DynamicFlag(
            {&m_bindX, &m_bindY, &m_bindLineColor, &m_bindFillOn, &m_bindFillColor[0]});
    else
        m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindLineColor});
    const bool dynamic = m_dynamic == 255;
    WriteDownloadHead(w, ctx, masks.filled ? kFilledMaskTypeCode : kOutlineMaskTypeCode);
    const int width = std::max(0, masks.area.width()), height = std::max(0, masks.area.height());
    ctx.BoundValue(w, masks.area.x(), m_bindX, m_dynamic);
    ctx.BoundValue(w, masks.area.y(), m_bindY, m_dynamic);
    ctx.Value(w, height);
    ctx.Value(w, width);
    ctx.Color(w, masks.lineColor);
    if (dynamic)
        ctx.Binding(w, m_bindLineColor);
    const PanelFormat& panel = ctx.Panel();
    auto mask = [&](const std::function<void(CDC&)>& paint) {
        if (ctx.IsSizing() || !paint) {
            // The size pass only needs the byte count.
            const size_t n = GetImageDataSize(panel, width, height, 1);
            w.U32(uint32_t(n));
            const std::vector<uint8_t> zeros(n, 0);
            w.Bytes(zeros.data(), n);
            return;
        }
        QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(&image);
            dc.SetViewportOrg(-masks.area.x(), -masks.area.y());
            paint(dc);
        }
        WriteColorMask(w, 0xFFFFFF, image, width, height, panel);
    };
    static const CUnitBinding kUnbound;
    if (!masks.filled) {
        w.U8(1);
        if (dynamic)
            ctx.Binding(w, kUnbound);
        ctx.Color(w, 0);
        if (dynamic)
            ctx.Binding(w, kUnbound);
        mask(masks.outline);
        return;
    }
    mask(masks.outline);
    w.U8(uint8_t(masks.fillOn));
    if (dynamic)
        ctx.Binding(w, m_bindFillOn);
    ctx.Color(w, masks.fillColor);
    if (dynamic)
        ctx.Binding(w, m_bindFillColor[0]);
    mask(masks.fill);
}
