#pragma once

#include "model/UnitRecordLayout.h"
#include "units/shapes/PageBlockExSetup.h"
#include "units/shapes/UnitPaintFold.h"

// The level polygon ("BlockEx"): a closed polygon in a line and a fill colour
// with a band of a third colour, the level colour, along one side of its
// rectangle and clipped to the polygon. The band's thickness in pixels is the
// level. Created by clicks like the polygon.
//
// Properties: 0 x, 1 y, 2 height, 3 width, 4 level, 5 line colour, 6 fill
// colour, 7 level colour.
class CUnitPaintBlockEx : public CUnitLayouts<CUnitPaintBlockEx, CUnitPaintFold>
{
public:
    static constexpr uint32_t kTypeKey = 32776;
    // Older files stored the level polygon under this key.
    static constexpr uint32_t kOldTypeKey = 116;
    static constexpr uint8_t kDownloadTypeCode = 0x49;
    static constexpr int kSheetCaptionId = 129;
    static constexpr uint16_t kLevelVersion = 0;
    enum EDirection : int { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

    CUnitPaintBlockEx();
    ~CUnitPaintBlockEx() override = default;

    // The polyline record, then version 0, level, level colour, direction and
    // the level and level colour bindings.
    static CUnitRecordLayout<CUnitPaintBlockEx> Record();
    // Type 0x49: geometry, direction, level, the three colours and the closed
    // outline relative to the unit's corner.
    static SDownloadLayout<CUnitPaintBlockEx> Download();
    // The geometry, level, line, fill and level colours. The geometry is
    // folded, and the fill colour as the polygon folds it; the level and
    // the other colours keep their bindings for the panel.
    static CUnitFieldTable<CUnitPaintBlockEx> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "BlockEx"; }
    // The level and the direction (nothing chosen keeps the stored one).
    static CUnitPageExchange<CUnitPaintBlockEx, SPageBlockExSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;

    // The outline in pixels, closed by repeating the first vertex when the
    // stored list does not already end on it.
    std::vector<QPoint> ClosedOutline(bool relative) const;
    // The band's rectangle inside `r` for a level and a direction; empty for
    // a direction outside 0 .. 3.
    static QRect BandRect(const QRect& r, int level, int direction);

    int32_t m_nLevel = 0;
    CUnitBinding m_bindLevel;
    int32_t m_nDirection = kTop;
    uint32_t m_crLevel = 0;
    CUnitBinding m_bindLevelColor;
};
