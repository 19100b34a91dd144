#pragma once

#include "model/UnitAct.h"
#include "model/UnitRecordLayout.h"
#include "units/data/DataPageSetups.h"

#include <string>

// The log action: carries one message text (and a binding the panel may
// fill it from) for the panel to log. The action operand is kept in the
// record and plays no part; the action has no bindable properties and no
// value on the PC.
class CUnitLog final : public CUnitLayouts<CUnitLog, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32781;
    // The second command that creates a log action; the unit answers kTypeKey.
    static constexpr uint32_t kCommandKey = 118;
    static constexpr uint8_t kDownloadTypeCode = 0x4B;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 57876;
    // The 16-bit length of the records counts the text and its zero.
    static constexpr size_t kMaxTextBytes = 0xFFFE;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    const char* GetRuntimeClass() const override { return "CUnitLog"; }

    // After the action part: version 0, the text (16-bit length with its
    // zero) and its binding. The save refuses (with a reason) a text longer
    // than its length field can count.
    static CUnitRecordLayout<CUnitLog> Record();
    // 0x4B, dynamic when the text is bound: the text, cut to what its length
    // counts, with its zero, then its binding.
    static SDownloadLayout<CUnitLog> Download();
    // No properties: an empty table.
    static CUnitFieldTable<CUnitLog> Fields() { return {}; }
    // It has no property to name a field by: 255.
    int GetPropertyIndex(const void*) const override { return 0xFF; }
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    // Its text.
    static CUnitPageExchange<CUnitLog, SPageLogSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    std::string m_logText;
    CUnitBinding m_logBinding;
};
