#pragma once

#include "units/actions/UnitActQueue.h"

// Searches the panel's data queue: three values and a mode; the record is
// dynamic only when parameter 3, parameter 4 or the third value is bound.
class CUnitActQueueSearch final : public CUnitFields<CUnitActQueueSearch, CUnitActQueue>
{
public:
    static constexpr uint32_t kTypeKey = 33014;
    static constexpr uint8_t kDownloadTypeCode = 0x52;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 57847;
    static constexpr int kCaptionId = 95;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The queue record, version, the three values, the mode (a byte), the
    // three bindings.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // The queue parameters (parameter 1 whole), values 1 and 2, the mode,
    // value 3 as its low byte and its binding.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // The queue's five, then the three values (known only on the panel);
    // only the queue's fold.
    static CUnitFieldTable<CUnitActQueueSearch> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = 0;
    int32_t m_mode = 0;
    CUnitBinding m_bindValue1;
    CUnitBinding m_bindValue2;
    CUnitBinding m_bindValue3;
};
