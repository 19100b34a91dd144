#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/ChartPageSetups.h"

#include <array>

// A value curve over time that the panel fills at run time. The editor keeps
// its look (colour, draw style, direction, where the run starts), a few
// numbers the panel uses and the size of the sample storage that the download
// record reserves; it draws six made-up samples. Properties 4 .. 14 after the
// geometry; pages "CPageTrendView" and "CPageTrendData".
class CUnitTrend : public CUnitLayouts<CUnitTrend, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32973;
    static constexpr uint8_t kDownloadTypeCode = 0x3B;
    static constexpr int kTypeNameId = 179;
    static constexpr int kColorNameId = 130;
    static constexpr uint16_t kVersion = 0;
    // The largest storage exponent the download reserves storage for (64 KiB);
    // a larger one read from a file is held to it when the record is written.
    static constexpr int kMaxStorageExponent = 16;

    CUnitTrend();
    ~CUnitTrend() override = default;

    // The base record, then version 0, the byte settings, the colour, numeric
    // setting 1 and the eleven bindings in property order.
    static CUnitRecordLayout<CUnitTrend> Record();
    // Type 0x3B, always dynamic; ends with n + 2 and 2^n zero bytes.
    static SDownloadLayout<CUnitTrend> Download();
    static CUnitFieldTable<CUnitTrend> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The view page: the drawing style, the start and the direction; the
    // data page: the storage, the options and the number. A group with
    // nothing chosen keeps the stored value.
    static CUnitPageExchange<CUnitTrend, SPageTrendViewSetup> ViewPage();
    static CUnitPageExchange<CUnitTrend, SPageTrendDataSetup> DataPage();
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;

    // The storage exponent the download record uses (held to the maximum).
    int StorageExponent() const;

    int32_t m_numeric1 = 0;     // page data, 0 .. 65535, sent as 16 bits
    int32_t m_numeric2 = 0;     // a byte in the project, sent as 16 bits
    int32_t m_drawStyle = 0;    // 0 line, 1 squares, 2 bars
    int32_t m_direction = 0;    // 0 left to right, 1 top to bottom
    int32_t m_dataOption = 0;
    int32_t m_startPosition = 0; // 0, 1 or 2
    uint32_t m_curveColor = 0;
    int32_t m_numeric3 = 0;     // a byte in the project, sent in the value width
    int32_t m_numeric4 = 0;
    int32_t m_storageExponent = 0; // the storage is 2^n bytes
    int32_t m_storageOption = 0;
    int32_t m_numeric5 = 0;     // kept in the project, never sent

    CUnitBinding m_bindStart;        // 4
    CUnitBinding m_bindColor;        // 5
    CUnitBinding m_bindNumeric5;     // 6
    CUnitBinding m_bindNumeric4;     // 7
    CUnitBinding m_bindExponent;     // 8
    CUnitBinding m_bindDirection;    // 9
    CUnitBinding m_bindNumeric3;     // 10
    CUnitBinding m_bindDataOption;   // 11
    CUnitBinding m_bindDrawStyle;    // 12
    CUnitBinding m_bindNumeric2;     // 13
    CUnitBinding m_bindNumeric1;     // 14

    // The editor's made-up curve, 0 .. 99 each; never saved, copied or sent.
    std::array<int32_t, 6> m_preview{};
};
