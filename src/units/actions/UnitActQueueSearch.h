#pragma once

#include "units/actions/UnitActQueue.h"

// Searches the panel's data queue: three values and a mode; the record is
// dynamic only when parameter 3, parameter 4 or the third value is bound.
class CUnitActQueueSearch final : public CUnitLayouts<CUnitActQueueSearch, CUnitActQueue>
{
public:
    static constexpr uint32_t kTypeKey = 33014;
    static constexpr uint8_t kDownloadTypeCode = 0x52;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 57847;
    static constexpr int kCaptionId = 95;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Values 1 to 3, the mode (8-bit), the three bindings.
    static CUnitRecordLayout<CUnitActQueueSearch> Record();
    // The queue parameters (parameter 1 in full), values 1 and 2, the mode
    // and value 3 (8-bit) with its binding when dynamic.
    static SDownloadLayout<CUnitActQueueSearch> Download();
    // The queue's five, then the three values (known only on the panel);
    // only the queue's fold.
    static CUnitFieldTable<CUnitActQueueSearch> Fields();
    // The direction.
    static CUnitPageExchange<CUnitActQueueSearch, SPageSearchSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = 0;
    int32_t m_mode = 0;
    CUnitBinding m_bindValue1;
    CUnitBinding m_bindValue2;
    CUnitBinding m_bindValue3;
};
