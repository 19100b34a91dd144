/*
 * Saves, loads, edits, downloads and draws a plain rectangle. The shared work is left to
 * CUnitPaint, and this code supplies what differs: version, caption, type code, pen widths and the
 * kind of outline. Saving and loading both run the base part first and then the own part, since
 * the buffer is read in the order it was written.
 */
#include "units/shapes/UnitPaintRect.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

bool CUnitPaintRect::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOwnVersion);
    return ctx.Ok();
}

bool CUnitPaintRect::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    return LoadFilledOwnPart(r, ctx, false, kOwnVersion, nullptr);
}

std::string CUnitPaintRect::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitPaintRect::ShowPropertyDialog(CWnd* parent)
{
    ShowFilledSheet(parent, kSheetCaptionId, "CUnitPaintRect", false, nullptr);
    return true;
}

void CUnitPaintRect::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    CUnit::TrackResize(view, from, to, handle);
    // A rendering cached for the old size no longer fits, so the flag is set once the base class
    // has applied the new geometry.
    m_bCacheStale = 1;
}

void CUnitPaintRect::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (IsPictureForm()) {
        // The right and bottom edges are x + width - 1 and y + height - 1.
        WriteDownPicture(w, ctx, QSize(m_width - 1, m_height - 1), nullptr);
        return;
    }
    m_dynamic = NativeDynamicFlag();
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    // Height stands before width in the values and in the bindings alike; swapping one list alone
    // would tie a binding to the wrong value.
    const SDownGeometry g{{m_x, m_y, m_height, m_width}, {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth}};
    const uint32_t outline = SendsShade() ? DownShadeColor(ctx) : m_crLineColor;
    WriteDownCommon(w, ctx, g, m_nLineWidth, m_bindLineWidth, outline, m_bindLineColor);
    WriteDownFill(w, ctx);
}

void CUnitPaintRect::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    SFilledDraw how;
    how.outline = EOutline::Rectangle;
    how.plainPenWidth = CurrentLineWidth();
    how.solidPenWidth = m_nLineWidth;
    how.hatchAtCorner = true;
    DrawFilled(*dc, how);
}
