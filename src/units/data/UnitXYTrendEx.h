#pragma once

#include "model/UnitRecordLayout.h"

#include <array>

class CUnitVar;

// X-Y point pairs that the panel reads from device variables: an X source
// (the variable bound to property 11) and, unless one source gives both, a Y
// source (property 12). A framed plot area with a line, point markers or
// both. Only the position page; its other properties are reached through
// bindings and named items. Properties 4 .. 15 after the geometry.
class CUnitXYTrendEx : public CUnitLayouts<CUnitXYTrendEx, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32873;
    static constexpr uint8_t kDownloadTypeCode = 0x5B;
    static constexpr int kTypeNameId = 58065;
    static constexpr int kSeriesMessageId = 58084;
    static constexpr uint16_t kVersion = 1;

    CUnitXYTrendEx();
    ~CUnitXYTrendEx() override = default;

    // The base record, version 1, then the fields and twelve bindings in the
    // record's order (V4 itself is not saved; its binding is): Record(). The
    // two scales' words follow it.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Type 0x5B, always dynamic. The address step and register bits of the X
    // (and Y) source variables are sent; a source not bound to a variable
    // sends 0 and 0 and leaves a note with the compile.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    static CUnitFieldTable<CUnitXYTrendEx> Fields();
    static CUnitRecordLayout<CUnitXYTrendEx> Record();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;

    int32_t m_v10Bound = 0;     // when not 0, B10 is sent
    int32_t m_v10 = 100;
    int32_t m_singleSource = 1; // 1: X and Y from the X source
    int32_t m_sourceSetting1 = 0;
    int32_t m_sourceSetting2 = 0;
    int32_t m_v11 = 0, m_v13 = 0, m_v12 = 0, m_v14 = 0;
    std::array<int32_t, 4> m_xScale{0, 0, 100, 0}; // words 1, 3, 4 are sent
    std::array<int32_t, 4> m_yScale{0, 0, 100, 0};
    int32_t m_displayMode = 2;  // 0 line, 1 markers, 2 both
    int32_t m_v15 = 0;          // V9 bound flag: B15 and B9 are sent
    int32_t m_v9 = 2;
    int32_t m_v4 = 0;           // neither saved nor sent
    int32_t m_hollow = 1;       // 1: the plot area is not filled
    uint32_t m_frameColor = 0;
    uint32_t m_backColor = 0xFFFFFF;
    uint32_t m_pointColor = 0;
    int32_t m_markerHalfSize = 4;
    int32_t m_markerShape = 0;  // 0 square, 1 circle
    uint32_t m_lineColor = 0;
    int32_t m_lineWidth = 1;
    int32_t m_lineStyle = 0;    // a pen style
    CUnitBinding m_bind4, m_bind5, m_bind6, m_bind7, m_bind8, m_bind9, m_bind10, m_bind11, m_bind12, m_bind13,
        m_bind14, m_bind15;

    // The editor's made-up points, 0 .. 99 each; never saved.
    std::array<int32_t, 4> m_previewX{};
    std::array<int32_t, 4> m_previewY{};

private:
    // The step and register bits of the variable a source binding names
    // (0 and 0, with a note, when it names none).
    void WriteSourceFormat(CByteWriter& w, CUnitDownloadContext& ctx, const CUnitBinding& source, int property) const;
};
