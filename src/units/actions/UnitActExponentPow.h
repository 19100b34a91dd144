#pragma once

#include "units/actions/UnitActExponent.h"

// The first operand to the power of the second. On the PC the result is an
// int, whatever the formats.
class CUnitActExponentPow final : public CUnitActExponent
{
public:
    static constexpr uint32_t kTypeKey = 32992;
    static constexpr uint8_t kDownloadCode = 0x42;

    CUnitActExponentPow() : CUnitActExponent(kDownloadCode) {}

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override { return "Pow"; }
    CUnitValue GetValue() override;
};
