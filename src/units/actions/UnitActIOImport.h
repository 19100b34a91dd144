#pragma once

#include "units/actions/UnitActIO.h"

// The data import action: the IO settings and a third bound number.
class CUnitActIOImport final : public CUnitLayouts<CUnitActIOImport, CUnitActIO>
{
public:
    static constexpr uint32_t kTypeKey = 32885;
    static constexpr uint8_t kDownloadTypeCode = 0x5A;
    static constexpr int kTypeNameId = 58052;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // After the I/O part: version 0, number 3 and its binding.
    static CUnitRecordLayout<CUnitActIOImport> Record();
    // Operand, bound byte, numbers 1, 2 and 3, the three spare values.
    static CUnitFieldTable<CUnitActIOImport> Fields();
    // The common part, then number 2 (16-bit, with its binding when
    // dynamic) in mode 1 only, then number 3 (32-bit) with its binding when
    // dynamic.
    static SDownloadLayout<CUnitActIOImport> Download();

    int32_t m_number3 = 0;
    CUnitBinding m_bindNumber3;
};
