#pragma once

#include "units/actions/UnitActQueue.h"

// Records into the panel's data queue: the queue parameters alone. Two more
// values are offered for binding but neither saved nor sent.
class CUnitActQueueRecord final : public CUnitLayouts<CUnitActQueueRecord, CUnitActQueue>
{
public:
    static constexpr uint32_t kTypeKey = 32975;
    static constexpr uint8_t kDownloadTypeCode = 0x3D;
    static constexpr int kTypeNameId = 91;
    static constexpr int kCaptionId = 91;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Always dynamic: the queue parameters, parameter 1 as its low byte.
    static SDownloadLayout<CUnitActQueueRecord> Download();
    // The queue's five, then the two extras (known only on the panel).
    static CUnitFieldTable<CUnitActQueueRecord> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_extra2 = 0;
    int32_t m_extra1 = 0;
    CUnitBinding m_bindExtra2;
    CUnitBinding m_bindExtra1;
};
