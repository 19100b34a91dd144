#pragma once

#include "units/actions/UnitActQueue.h"

// Picks entries from the panel's data queue. Always dynamic. Its
// no-companion flag tells the editor whether a trend whose first action it
// is takes its data-store companion along when copied or deleted.
class CUnitActQueuePick final : public CUnitLayouts<CUnitActQueuePick, CUnitActQueue>
{
public:
    static constexpr uint32_t kTypeKey = 32974;
    static constexpr uint8_t kDownloadTypeCode = 0x3C;
    // Version 2 added the mode value, 3 byte D, 4 long E, byte F and the flag.
    static constexpr uint16_t kKindVersion = 4;
    static constexpr int kTypeNameId = 90;
    static constexpr int kCaptionId = 90;
    // The mode that sends the mode value.
    static constexpr int kValueMode = 4;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Mode, word A, byte B, word C, the mode's value (version 2 on), the
    // bindings of A and B, byte D and its binding (version 3 on), long E and
    // its binding, byte F and the companion flag (version 4 on).
    static CUnitRecordLayout<CUnitActQueuePick> Record();
    // Always dynamic: operand, word A, word C, mode + 1 (8-bit), the mode's
    // value (16-bit) in kValueMode only, byte B and its binding, parameter 1
    // (8-bit), 2, 3 and 4 (32-bit, 3 and 4 with their bindings), 1 and byte
    // D's binding (the panel takes byte D from its binding only), long E and
    // its binding, byte F, the companion flag.
    static SDownloadLayout<CUnitActQueuePick> Download();
    // The queue's five, then word A (16 bits), word C, byte B, byte D (a
    // byte), long E; word C and byte B are known only on the panel; byte B
    // does not fold, the others fold at the width of their field.
    static CUnitFieldTable<CUnitActQueuePick> Fields();
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    // Its word, mode and mode value (the queue values go by the base's pairs).
    static CUnitPageExchange<CUnitActQueuePick, SPagePickSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t GetNoCompanionFlag() const { return m_noCompanion; }
    // The flag of a unit that is a queue pick; 0 for any other unit (what the
    // screens' companion rules ask through ScreenEnvironment()).
    static int NoCompanionFlagOf(const CUnit& unit)
    {
        const auto* pick = dynamic_cast<const CUnitActQueuePick*>(&unit);
        return pick ? pick->m_noCompanion : 0;
    }

    int32_t m_wordA = 0;   // 16 bits
    int32_t m_byteB = 0;   // 8 bits
    int32_t m_wordC = 0;   // 16 bits
    int32_t m_mode = 0;    // 8 bits
    int32_t m_modeValue = 0xFFFF; // 16 bits
    int32_t m_byteD = 1;   // 8 bits
    int32_t m_longE = 0;
    int32_t m_byteF = 1;   // 8 bits
    int32_t m_noCompanion = 1;
    CUnitBinding m_bindByteD;
    CUnitBinding m_bindWordA;
    CUnitBinding m_bindByteB;
    CUnitBinding m_bindWordC;
    CUnitBinding m_bindLongE;
};
