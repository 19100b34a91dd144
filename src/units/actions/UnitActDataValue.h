#pragma once

#include "units/actions/UnitActData.h"

// Hands the panel one 32-bit value: the operand as stored (an int, or float
// bits with format 2) or, when bound, the binding the panel reads it from.
// The format stays in the editor; the panel does not need it.
class CUnitActDataValue final : public CUnitLayouts<CUnitActDataValue, CUnitActData>
{
public:
    static constexpr uint32_t kTypeKey = 32957;
    static constexpr uint8_t kDownloadCode = 0x31;
    static constexpr const char* kTypeName = " Data ";

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }
    // The value (32 bits) and its binding when dynamic.
    static SDownloadLayout<CUnitActDataValue> Download();

    // Its value is the panel's business: no value, type 17.
    CUnitValue GetValue() override;
    // The operand gives no value (type 17); a float operand folds only a
    // float constant, the others an int.
    static CUnitFieldTable<CUnitActDataValue> Fields();
};
