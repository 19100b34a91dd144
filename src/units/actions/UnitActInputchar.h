#pragma once

#include "model/Unit.h"
#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/actions/InputcharPageSetup.h"

// The character-input element: not an action but a visible screen element
// (moved, resized, scaled and hit-tested like a shape) where the panel takes
// characters from the operator. Its value travels as one byte; four spare
// settings are offered for binding but neither saved nor sent.
class CUnitActInputchar final : public CUnitLayouts<CUnitActInputchar, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32780;
    static constexpr uint8_t kDownloadTypeCode = 0x4A;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 406;
    static constexpr int kCaptionId = 406;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // After the unit part: version 0, the value (8-bit) and its binding.
    static CUnitRecordLayout<CUnitActInputchar> Record();
    // Position and size, then the value (8-bit), each with its binding when
    // dynamic.
    static SDownloadLayout<CUnitActInputchar> Download();
    static CUnitPageExchange<CUnitActInputchar, SPageInputcharSetup> Page();

    // Properties: x, y, height, width (bindable, no value on the PC), the
    // value, and the four spare settings (known only on the panel). Nothing
    // folds.
    static CUnitFieldTable<CUnitActInputchar> Fields();
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    void Draw(CDC* dc, bool flag) override;
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_value = 0;
    CUnitBinding m_bindValue;
    int32_t m_spareByte1 = 0;
    CUnitBinding m_bindSpareByte1;
    int32_t m_spareNumber1 = 0;
    CUnitBinding m_bindSpareNumber1;
    int32_t m_spareByte2 = 0;
    CUnitBinding m_bindSpareByte2;
    int32_t m_spareNumber2 = 0;
    CUnitBinding m_bindSpareNumber2;
};
