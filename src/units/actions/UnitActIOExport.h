#pragma once

#include "units/actions/UnitActIO.h"

// The data export action: the IO settings and two tail bytes.
class CUnitActIOExport final : public CUnitLayouts<CUnitActIOExport, CUnitActIO>
{
public:
    static constexpr uint32_t kTypeKey = 32872;
    static constexpr uint8_t kDownloadTypeCode = 0x59;
    static constexpr int kTypeNameId = 58042;
    // Texts sent with the extra values, in the interface language.
    static constexpr int kExtraText1Id = 58048;
    static constexpr int kExtraText2Id = 58049;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // After the I/O part: version 0, the two tail bytes.
    static CUnitRecordLayout<CUnitActIOExport> Record();
    // Operand, bound byte, numbers 1 and 2, the three spare values.
    static CUnitFieldTable<CUnitActIOExport> Fields();
    // The common part, then by mode: 0 or 3 tail byte 1; 2 number 2 (a byte,
    // its binding when dynamic) and tail byte 1; then the two language texts
    // when the extra flag is set, and tail byte 2.
    static SDownloadLayout<CUnitActIOExport> Download();

    int32_t m_tail1 = 1;
    int32_t m_tail2 = 0;
};
