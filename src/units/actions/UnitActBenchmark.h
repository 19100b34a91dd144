#pragma once

#include "model/UnitAct.h"

// Two groups of numbers (a first and a second value, a step count and the
// step derived from them, each group in its own number format) and three
// further numbers, all nine bindable, for the panel. Its project record has
// no action part: the operand is not used.
class CUnitActBenchmark final : public CUnitLayouts<CUnitActBenchmark, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32836;
    static constexpr uint8_t kDownloadTypeCode = 0x50;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kTypeNameId = 57968;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Set A and set B (format, first, second, count, step), then the three
    // further values (the first in 16 bits), the numbers with their bindings
    // when dynamic.
    static SDownloadLayout<CUnitActBenchmark> Download();
    // The record follows the unit part: it keeps no action part.
    using RecordBase = CUnit;

    // The CUnit record, version 1, group A (format byte, first value and
    // binding, second value and binding, count byte, step and binding), group
    // B alike, the three further values with their bindings.
    static CUnitRecordLayout<CUnitActBenchmark> Record();
    // The nine numbers, known only on the panel; each folds as an int.
    static CUnitFieldTable<CUnitActBenchmark> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    // The step of a group: (first - second) / count, truncated, in the
    // group's format. Integer formats compare and subtract as the format
    // reads them (signed for 0, unsigned for 1 and 3), so a first value
    // below the second gives a negative step; the float format divides the
    // floats. A count of 0 or less leaves `step` as it was.
    static int32_t ComputeStep(int format, int32_t first, int32_t second, int count, int32_t step);

    int32_t m_formatA = 0;
    int32_t m_firstA = 100;
    CUnitBinding m_bindFirstA;
    int32_t m_secondA = 0;
    CUnitBinding m_bindSecondA;
    int32_t m_countA = 1;
    int32_t m_stepA = 100;
    CUnitBinding m_bindStepA;
    int32_t m_formatB = 0;
    int32_t m_firstB = 100;
    CUnitBinding m_bindFirstB;
    int32_t m_secondB = 0;
    CUnitBinding m_bindSecondB;
    int32_t m_countB = 1;
    int32_t m_stepB = 100;
    CUnitBinding m_bindStepB;
    int32_t m_further1 = 0;
    CUnitBinding m_bindFurther1;
    int32_t m_further2 = 100;
    CUnitBinding m_bindFurther2;
    int32_t m_further3 = 0;
    CUnitBinding m_bindFurther3;
};
