#pragma once

#include "model/Unit.h"

#include <array>
#include <memory>
#include <vector>

// One label value of a time chart's axis, bindable.
struct TimeChartMark
{
    int32_t value = 0;
    CUnitBinding binding;
};

// A curve's own value scale with the label values of its Y marks.
struct TimeChartScale
{
    int32_t option1 = 0; // a byte
    int32_t option2 = 0; // a byte
    int32_t bound1 = 0;
    int32_t bound2 = 0;
    int32_t option3 = 0; // a byte, kept in the project only
    std::vector<TimeChartMark> yMarks;
};

// One curve of a time chart.
struct TimeChartCurve
{
    uint32_t color = 0;
    int32_t option = 0; // a byte, sent beside the colour
    std::unique_ptr<TimeChartScale> scale;
    std::array<uint8_t, 32> name{}; // kept in the project only
    std::array<int32_t, 6> preview{}; // the editor's made-up samples
};

// A chart of value curves against a time axis: a plot area with axes or a
// grid, bindable label values along the time axis, and curves with colours
// and optional value scales of their own. The panel draws the real curves;
// the editor draws made-up ones. Its properties follow the mark counts and
// the curves, so the five property operations are written here, not taken
// from a field table. Its page is "CPageTimeChart".
class CUnitTimeChart : public CUnit
{
public:
    static constexpr uint32_t kTypeKey = 32899;
    static constexpr uint8_t kDownloadTypeCode = 0x58;
    static constexpr int kTypeNameId = 58019;
    static constexpr uint16_t kVersion = 1;
    // The panel counts marks and curves in 8 bits.
    static constexpr int32_t kMaxMarks = 255;
    static constexpr int32_t kMaxCurves = 255;

    CUnitTimeChart();
    // The chart as writing its record and reading it back gives it, with
    // curves and marks of its own (Clone redirects the marks' bindings).
    CUnitTimeChart(const CUnitTimeChart& other);
    ~CUnitTimeChart() override = default;

    // Sets the Y mark count to n + 1 and gives every curve scale a new array
    // of n + 1 marks; false (nothing changed) when n + 1 is not 1 .. kMaxMarks.
    virtual bool SetYMarkCount(int n);
    // Sets the X mark count to n + 1 with a new array of marks; false
    // (nothing changed) when n + 1 is not 1 .. kMaxMarks.
    virtual bool SetXMarkCount(int n);

    // Version 1 (version 0 is read too); counts outside 0 .. 255 fail.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Type 0x58, always dynamic.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;

    // N + 9 plus the Y marks of every curve with a scale (N the X mark count).
    int GetPropertyCount() const override;
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Every property is a 32-bit number.
    bool IsIntProperty(int index) override { return GetProperty(index, nullptr, nullptr); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    CUnitValue GetPropertyValue(int index) override;

    // Appends a curve (with a scale of Y-mark-count marks when asked) with
    // new preview samples; false when the chart has kMaxCurves already.
    bool AddCurve(uint32_t color, bool withScale);

    uint32_t m_gridColor = 0;
    uint32_t m_backColor = 0xFFFFFF;
    uint32_t m_axisColor = 0;
    CUnitBinding m_bind6, m_bind7, m_bind8;
    std::vector<std::unique_ptr<TimeChartCurve>> m_curves;
    std::vector<TimeChartMark> m_xMarks;
    int32_t m_gridOn = 1;
    int32_t m_xSubdivisions = 5;
    int32_t m_ySubdivisions = 5;
    int32_t m_rangeFlag = 0;
    int32_t m_rangeValue = 1;
    int32_t m_setting1 = 1;
    int32_t m_setting2 = 30;
    int32_t m_xMarkCount = 6;
    int32_t m_setting3 = 0;
    int32_t m_automatic = 1;
    int32_t m_setting4 = 10;
    int32_t m_yMarkCount = 6;
    int32_t m_setting5 = 0;
    int32_t m_p4 = 0;
    CUnitBinding m_bind4;
    int32_t m_p5 = 0;
    CUnitBinding m_bind5;
    int32_t m_p6 = 0;
    int32_t m_p7 = 0;
    int32_t m_p8 = 0;

protected:
    // None for a chart whose record cannot be written: the copy through the
    // record then says why.
    std::unique_ptr<CUnit> CopySelf() const override;

private:
    // The grid and background colours of a new chart: the palette's first two.
    void SetPaletteGridColors();
    // The counts the record carries, as SaveToBuffer checks them; "" when
    // they fit.
    std::string RecordCountsError() const;
    // One property: its field, binding, name and kind (false when none).
    struct SProperty
    {
        void* field = nullptr;
        CUnitBinding* binding = nullptr;
        std::string name;
        int kind = 10;
        bool valueInt = false; // answers its 32 bits (type 10) when unbound
    };
    bool Describe(int index, SProperty& out);
    void DrawCurves(CDC* dc, int left, int top, int right, int bottom) const;
};
