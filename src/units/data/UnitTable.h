#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/ChartPageSetups.h"

#include <vector>

// A grid of rows and columns on the panel with one width per column, a cell
// value that can be bound to a variable and a value that receives the touched
// cell ("HitCellText"). The cells are child units brought in by whoever builds
// the table; before it has rows or columns the editor draws a 50 x 16 grid.
// Properties 4 .. 16 after the geometry; page "CPageTable".
class CUnitTable : public CUnitFields<CUnitTable, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32841;
    static constexpr uint8_t kDownloadTypeCode = 0x53;
    static constexpr int kTypeNameId = 57973;
    static constexpr uint16_t kVersion = 3;
    // The panel counts columns in 16 bits.
    static constexpr int32_t kMaxColumns = 0xFFFF;

    CUnitTable() = default;
    ~CUnitTable() override = default;

    // The base record, version 3, counts, settings and checks, the column
    // widths, the cell value with its binding, the hit cell value and the
    // trailing option. A column count the widths do not match is refused.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // Versions 0 to 3; a column count below 0 or above kMaxColumns, or more
    // than the record holds, fails the read.
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Type 0x53, always dynamic.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // The members that record writes narrower than 32 bits, for the page's limits.
    static std::span<const SDownloadItem<CUnitTable>> DownloadWidths();
    static CUnitFieldTable<CUnitTable> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The counts, the settings and the checks (a check that already reads the same stays as stored).
    static CUnitPageExchange<CUnitTable, SPageTableSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;
    // A table is not resized by its handles: the position page sets its size.
    void TrackResize(CWnd*, QPoint, QPoint, int) override {}

    // Sets the column count; the widths of the columns kept stay, new ones
    // are 0. False (nothing changed) for a count outside 0 .. kMaxColumns.
    bool SetColumnCount(int32_t count);

    int32_t m_rowCount = 0;
    int32_t m_columnCount = 0; // entries of m_columnWidths
    int32_t m_setting1 = 0;
    int32_t m_optionByte = 0;
    int32_t m_check4 = 0; // enables setting 4
    int32_t m_check5 = 0; // enables setting 5
    int32_t m_trailingOption = 0;
    int32_t m_setting4 = 0;
    int32_t m_setting5 = 0;
    int32_t m_setting2 = 0; // property 7
    int32_t m_setting3 = 0; // property 8
    int32_t m_check3 = 0;
    std::vector<int32_t> m_columnWidths;
    int32_t m_hitCellValue = 0; // property 16
    // Properties 4, 5, 6, 9 .. 14: kept in memory only.
    int32_t m_memory4 = 0, m_memory5 = 0, m_memory6 = 0, m_memory9 = 0, m_memory10 = 0, m_memory11 = 0,
            m_memory12 = 0, m_memory13 = 0, m_memory14 = 0;
    int32_t m_cellValue = 0; // property 15
    // One binding per own property 4 .. 16; only the cell value's is saved
    // and sent.
    CUnitBinding m_bind4, m_bind5, m_bind6, m_bindSetting2, m_bindSetting3, m_bind9, m_bind10, m_bind11, m_bind12,
        m_bind13, m_bind14, m_bindCellValue, m_bindHitCell;
};
