#pragma once

#include "model/UnitAct.h"
#include "units/actions/ForPageSetup.h"

// A counted loop the panel runs: the first number (the operand) and the
// second number may be bound, the third (the step) is a constant. The spare
// value is offered for binding and folded, but neither saved nor sent.
class CUnitActFor final : public CUnitLayouts<CUnitActFor, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 33019;
    static constexpr uint8_t kDownloadTypeCode = 0x48;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 42;
    static constexpr int kCaptionId = 57843;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;

    // Version 0, the second and third numbers, the second's binding.
    static CUnitRecordLayout<CUnitActFor> Record();
    // Code, flag, the base part, the first and second numbers (32 bits, each
    // followed by its binding when the flag is 255) and the third number.
    static SDownloadLayout<CUnitActFor> Download();
    // The three numbers.
    static CUnitPageExchange<CUnitActFor, SPageForSetup> Page();

    // Properties: the first number (the operand), the second number, the
    // spare value (known only on the panel); all three fold as ints.
    static CUnitFieldTable<CUnitActFor> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_second = 0;
    CUnitBinding m_bindSecond;
    int32_t m_third = 1;
    int32_t m_spare = 0;
    CUnitBinding m_bindSpare;
};
