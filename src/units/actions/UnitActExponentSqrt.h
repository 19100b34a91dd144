#pragma once

#include "units/actions/UnitActExponent.h"

// The root of the first operand whose degree is the second (the first to
// the power 1 / second). On the PC the result is a float, whatever the
// formats.
class CUnitActExponentSqrt final : public CUnitActExponent
{
public:
    static constexpr uint32_t kTypeKey = 32993;
    static constexpr uint8_t kDownloadCode = 0x43;

    CUnitActExponentSqrt() : CUnitActExponent(kDownloadCode) {}

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override { return "Sqrt"; }
    CUnitValue GetValue() override;
};
