#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/DisplayPageSetups.h"

// Where a pop-up window opens beside a screen element: right or left of the
// unit (anchor 0) or below or above it (any other anchor), and against a
// margin of the area when it fits on neither side. The panel places the
// window from the download record; GetValue computes the same place for the
// PC. The window's number gives the window extent at compile time.
class CUnitWindow final : public CUnitLayouts<CUnitWindow, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32942;
    static constexpr uint8_t kDownloadTypeCode = 0x34;
    static constexpr int kTypeNameId = 193;
    static constexpr uint16_t kVersion = 2;

    const char* GetRuntimeClass() const override { return "CUnitWindow"; }
    // The base record, version 2, anchor (byte), area extent, window extent,
    // their two bindings, then the window number and its binding. Versions
    // 0 to 2 read; before 2 the window number stays -1, unbound.
    static CUnitRecordLayout<CUnitWindow> Record();
    // 0x34: x, y, height, width, area extent, window extent (each with its
    // binding in a dynamic record), then the anchor byte.
    static SDownloadLayout<CUnitWindow> Download();
    // The geometry (strings 13, 14, 132, 133), 4 area extent, 5 window
    // extent, 6 window number.
    static CUnitFieldTable<CUnitWindow> Fields();
    // The geometry's folds, then the window number, the area extent and the
    // window extent, which an unbound or missing source takes from the size
    // of the numbered window.
    void FoldConstantBindings() override;
    // The window's x (anchor 0) or y, type 10; no value (17 or 14) while a
    // part of the rule has none.
    CUnitValue GetValue() override;
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Both extents, the anchor (one the radio group shows as it is stays as stored) and the window number.
    static CUnitPageExchange<CUnitWindow, SPageWinposSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    // A dashed outline in the contrast colour with "WinPos" at its corner.
    void Draw(CDC* dc, bool flag) override;

    // The placement rule along one axis: the unit spans [start, end), the
    // window is `size` long, the area ends at `extent`.
    static int32_t Place(int32_t start, int32_t end, int32_t size, int32_t extent, int32_t gap, int32_t margin);

    int32_t m_areaExtent = 0;
    int32_t m_windowExtent = 0;
    CUnitBinding m_bindAreaExtent;
    CUnitBinding m_bindWindowExtent;
    int32_t m_anchor = 0;
    int32_t m_windowNumber = -1;
    CUnitBinding m_bindWindowNumber;
};
