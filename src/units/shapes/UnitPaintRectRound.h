#pragma once

#include "units/shapes/UnitPaint.h"

// The rectangle with rounded corners: each corner an arc of an ellipse of
// m_nRadius x m_nRadius pixels (capped to the shape's size when drawn).
class CUnitPaintRectRound : public CUnitFields<CUnitPaintRectRound, CUnitPaint>
{
public:
    static constexpr uint32_t kTypeKey = 32809;
    static constexpr uint8_t kDownloadTypeCode = 0x4D;
    static constexpr int kTypeNameId = 57936;
    static constexpr int kSheetCaptionId = 57936;
    static constexpr uint16_t kOwnVersion = 4;
    static constexpr int32_t kDefaultRadius = 10;

    CUnitPaintRectRound() = default;
    ~CUnitPaintRectRound() override = default;

    // The shape part, then the own version and the corner size.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // The rectangle's native fields and the corner size as a u16; a picture
    // record with a transparency mask for the pictured fills.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // The filled shapes' table (CUnitPaint::FilledFields).
    static CUnitFieldTable<CUnitPaint> Fields() { return FilledFields(); }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    void TrackCreate(CDC* dc, int x, int y) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;

    // Width and height of the corner ellipse, in pixels.
    int32_t m_nRadius = kDefaultRadius;
};
