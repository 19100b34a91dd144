#pragma once

#include "model/UnitAct.h"
#include "units/actions/InputdataPageSetup.h"

// The settings of a data input the panel performs. Mode 1 sends the short
// record (0x25), any other mode the long one (0x26). The operand is saved
// with the action part but neither offered nor sent.
class CUnitActInputdata final : public CUnitLayouts<CUnitActInputdata, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32884;
    static constexpr uint8_t kShortCode = 0x25;
    static constexpr uint8_t kLongCode = 0x26;
    // Version 2 added list index 2; a version 1 record keeps it 0.
    static constexpr uint16_t kKindVersion = 2;
    static constexpr int kTypeNameId = 52;
    static constexpr int kCaptionId = 52;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;

    // Version; mode, choice, list index 1, number 1, number 2, byte B,
    // byte A, spare number, list index 2 (one byte each); the bindings of
    // byte A, byte B, number 1, number 2, list index 1 and the spare number.
    static CUnitRecordLayout<CUnitActInputdata> Record();
    // Mode 1 (the short record): byte A, number 1, list index 2. Other modes
    // (the long one): byte A, choice, number 1, number 2 and 1 when list
    // index 1 is 0 (else 0). Each value one byte; bound values are followed
    // by their binding when the flag is 255.
    static SDownloadLayout<CUnitActInputdata> Download(const CUnitActInputdata& unit);

    // Properties: number 1, number 2, list index 1, byte B, byte A, the
    // spare number (the last three known only on the panel); only the first
    // three fold.
    static CUnitFieldTable<CUnitActInputdata> Fields();
    // Known only on the panel.
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    // Both numbers, the mode, the choice and both list entries.
    static CUnitPageExchange<CUnitActInputdata, SPageInputdataSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_mode = 1;
    int32_t m_choice = 0;
    int32_t m_number1 = 4;
    CUnitBinding m_bindNumber1;
    int32_t m_number2 = 0;
    CUnitBinding m_bindNumber2;
    int32_t m_list1 = 0;
    CUnitBinding m_bindList1;
    int32_t m_byteB = 0;
    CUnitBinding m_bindByteB;
    int32_t m_byteA = 0;
    CUnitBinding m_bindByteA;
    int32_t m_spare = 0;
    CUnitBinding m_bindSpare;
    int32_t m_list2 = 0;
};
