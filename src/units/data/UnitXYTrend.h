#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/ChartPageSetups.h"

#include <array>

// Pairs of values plotted as points in an X-Y plane by the panel. The editor
// keeps the draw style and colour and four numbers the panel uses, and shows
// four made-up points. Properties 4 .. 9 after the geometry; page
// "CPageXYTrend".
class CUnitXYTrend : public CUnitLayouts<CUnitXYTrend, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32838;
    static constexpr uint8_t kDownloadTypeCode = 0x51;
    static constexpr int kTypeNameId = 57972;
    static constexpr int kColorNameId = 130;
    static constexpr uint16_t kVersion = 1;

    CUnitXYTrend();
    ~CUnitXYTrend() override = default;

    // The base record, version 1, then six pairs of a 32-bit field and its
    // binding: settings 1, 2, draw style, point colour, settings 3, 4.
    static CUnitRecordLayout<CUnitXYTrend> Record();
    // Reads the same; the point colour becomes the nearest panel colour.
    // Type 0x51, dynamic when any of the ten bindings is set.
    static SDownloadLayout<CUnitXYTrend> Download();
    static CUnitFieldTable<CUnitXYTrend> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The drawing style (nothing chosen keeps it).
    static CUnitPageExchange<CUnitXYTrend, SPageXYTrendSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;

    int32_t m_setting1 = 0; // sent in the value width
    int32_t m_setting2 = 0; // sent in the value width
    int32_t m_setting4 = 0; // sent as 8 bits
    int32_t m_setting3 = 0; // sent as 16 bits
    int32_t m_drawStyle = 0; // 0 line, 1 squares
    uint32_t m_pointColor = 0;
    CUnitBinding m_bindSetting1;  // 4
    CUnitBinding m_bindSetting2;  // 5
    CUnitBinding m_bindSetting4;  // 9
    CUnitBinding m_bindSetting3;  // 8
    CUnitBinding m_bindDrawStyle; // 6
    CUnitBinding m_bindColor;     // 7

    // The editor's made-up points, 0 .. 99 each; never saved.
    std::array<int32_t, 4> m_previewX{};
    std::array<int32_t, 4> m_previewY{};
};
