#pragma once

#include "model/UnitAct.h"
#include "units/actions/RangePageSetup.h"

// Tests whether the value (the operand) lies between a lower and an upper
// bound, bounds included; each bound can be switched off. Value and bounds
// are 32-bit integers, or the bits of 32-bit floats in the float format, and
// all three may be bound.
class CUnitActRange final : public CUnitLayouts<CUnitActRange, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32883;
    static constexpr uint8_t kDownloadTypeCode = 0x24;
    static constexpr uint16_t kKindVersion = 2;
    static constexpr int kTypeNameId = 99;
    static constexpr int kCaptionId = 100;
    static constexpr int32_t kFloatFormat = 2;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;

    // Version 2, format, upper check (8-bit each), upper bound and its
    // binding, lower check (8-bit), lower bound and its binding; version 1
    // records carry no bound bindings.
    static CUnitRecordLayout<CUnitActRange> Record();
    // Format + value, upper check + upper bound, lower check + lower bound
    // (the checks and the format a byte each), each value followed by its
    // binding when the flag is 255.
    static SDownloadLayout<CUnitActRange> Download();

    // Properties: the value, the upper bound, the lower bound.
    // Properties: the value (the operand), the upper and the lower limit;
    // the bound value, or the constant (a float in the float format, else
    // an int). See FoldLimit for their fold.
    static CUnitFieldTable<CUnitActRange> Fields();
    // The compile step for one of the three: in the int format an int
    // operand's; in the float format only a float source folds, and a source
    // without a value keeps its binding, as the panel may still give it one.
    void FoldLimit(int32_t& value, CUnitBinding& binding) const;
    // On (1) inside the range, off (0) outside; no value when an operand's
    // value is missing or known only on the panel.
    CUnitValue GetValue() override;
    // The value, the format, both checks and both bounds as stored.
    static CUnitPageExchange<CUnitActRange, SPageRangeSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    bool IsFloat() const { return m_format == kFloatFormat; }

    int32_t m_format = 0;
    int32_t m_upperCheck = 1;
    int32_t m_lowerCheck = 1;
    int32_t m_upper = 100;
    CUnitBinding m_bindUpper;
    int32_t m_lower = 0;
    CUnitBinding m_bindLower;
};
