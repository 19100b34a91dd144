#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/shapes/PageBlockSetup.h"

// The " BLOCK " element: a solid rectangle of one colour placed inside the
// unit's rectangle (left, centred or right; top, centred or bottom) with its
// own width and height. Properties after the geometry: 4 horizontal and 5
// vertical alignment, 6 colour, 7 block height, 8 block width.
class CUnitBlock : public CUnitLayouts<CUnitBlock, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32939;
    static constexpr uint8_t kDownloadTypeCode = 0x33;
    static constexpr int kSheetCaptionId = 129;
    static constexpr uint16_t kVersion = 1;

    CUnitBlock();
    ~CUnitBlock() override = default;

    static CUnitRecordLayout<CUnitBlock> Record();
    // Type 0x33: x, y, height, width, the alignments, colour, block height
    // and width, each with its binding in the dynamic form.
    static SDownloadLayout<CUnitBlock> Download();
    // The record layout, then the block size scaling starts from.
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader does beyond the record: the block size is committed.
    void FinishCopy() override;
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    void ApplyProportions(const QRect& parent) override;
    static CUnitFieldTable<CUnitBlock> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return " BLOCK "; }
    // Both alignments (a group with nothing chosen keeps the stored one) and the block size.
    static CUnitPageExchange<CUnitBlock, SPageBlockSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    void CommitGeometry() override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;

    // The block's rectangle inside `r` for the given alignments and size; an
    // alignment outside 0 .. 2 is taken as centred.
    static QRect BlockRect(const QRect& r, int hAlign, int vAlign, int width, int height);

    int32_t m_nBlockWidth = 0;
    int32_t m_nBlockHeight = 0;
    // Kept in a byte on disk and on the panel.
    int32_t m_nHAlign = 1;
    int32_t m_nVAlign = 1;
    uint32_t m_crColor = 0;
    CUnitBinding m_bindBlockWidth;
    CUnitBinding m_bindBlockHeight;
    CUnitBinding m_bindHAlign;
    CUnitBinding m_bindVAlign;
    CUnitBinding m_bindColor;
    int32_t m_nSaveBlockWidth = 0;
    int32_t m_nSaveBlockHeight = 0;
};
