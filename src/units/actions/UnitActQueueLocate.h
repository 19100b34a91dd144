#pragma once

#include "units/actions/UnitActQueue.h"

// Locates an entry of the panel's data queue. Nine values are kept in the
// editor; of them only the first reaches the panel, and the eighth and
// ninth are in no record.
class CUnitActQueueLocate final : public CUnitLayouts<CUnitActQueueLocate, CUnitActQueue>
{
public:
    static constexpr uint32_t kTypeKey = 33012;
    static constexpr uint8_t kDownloadTypeCode = 0x46;
    // Version 1 added the fifth value.
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kTypeNameId = 57846;
    static constexpr int kCaptionId = 85;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Values 2, 6, 7, 1, 3, 4 and their bindings; value 5 and its binding
    // from version 1 on.
    static CUnitRecordLayout<CUnitActQueueLocate> Record();
    // Always dynamic: the queue parameters (parameter 1 as its low byte),
    // then value 1.
    static SDownloadLayout<CUnitActQueueLocate> Download();
    // The queue's five, then values 2, 6, 7, 1, 3, 4, 8, 9, 5; value 1
    // answers its value, the others are known only on the panel; all fold.
    static CUnitFieldTable<CUnitActQueueLocate> Fields();
    // Its first two values.
    static CUnitPageExchange<CUnitActQueueLocate, SPageLocateSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_value1 = 0, m_value2 = 0, m_value3 = 0, m_value4 = 0, m_value5 = 0, m_value6 = 0, m_value7 = 0,
            m_value8 = 0, m_value9 = 0;
    CUnitBinding m_bindValue8, m_bindValue9, m_bindValue1, m_bindValue2, m_bindValue3, m_bindValue4, m_bindValue6,
        m_bindValue7, m_bindValue5;
};
