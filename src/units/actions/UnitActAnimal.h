#pragma once

#include "model/UnitAct.h"

#include <string>
#include <vector>

// Base of the rotate animations: the operand is the first switch; a second
// switch with its own binding and a flag follow. The two rotate kinds add
// the same fields (kept here, since they are its only kinds): a number, the
// range form (mode 1: start and end) or the list form (any other mode: a
// list of values) and an option. Their download records count both bindings
// even when they leave them out.
class CUnitActAnimal : public CUnitFields<CUnitActAnimal, CUnitAct>
{
public:
    static constexpr uint16_t kAnimalVersion = 0;
    static constexpr uint16_t kRotateVersion = 1;
    static constexpr int kTypeNameId = 57999;
    // The list travels with a count byte.
    static constexpr size_t kMaxValues = 255;
    // The range form's first and last value go to the panel in 16 bits.
    static constexpr int32_t kMaxRangeValue = 0xFFFF;

    std::string GetTypeName() const override;

    // Properties: 0 the second switch, 1 the operand (only the operand
    // folds; the second switch has no value on the PC).
    static CUnitFieldTable<CUnitActAnimal> Fields();
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // Mode 1 (as the records carry it, in a byte) is the range form.
    bool RangeForm() const { return uint8_t(m_mode) == 1; }
    // The list form's text: the values with commas between them.
    std::string ValueListText() const;
    // The values of a list text: split at commas (a trailing comma adds no
    // item, an empty text is one item), each item read as a decimal number
    // (0 when it is not one).
    static std::vector<int32_t> ParseValueList(const std::string& text);
    // The number of items of a list text, as ParseValueList counts them.
    static size_t CountValueItems(const std::string& text);

    int32_t m_second = 1;
    CUnitBinding m_bindSecond;
    int32_t m_flag = 1;
    // The rotate kinds' fields.
    int32_t m_number = 0;
    int32_t m_mode = 1;
    int32_t m_rangeStart = 0;
    int32_t m_rangeEnd = 0;
    std::vector<int32_t> m_values;
    int32_t m_optionValue = 0;

protected:
    // Whether the kind reads the option byte of a rotate part of this version.
    virtual bool ReadsOption(uint16_t rotateVersion) const = 0;
    // Whether the kind sends the option byte (the extended kind always does).
    virtual bool SendsOption() const = 0;
    virtual const char* ClassName() const = 0;
    virtual const char* PageName() const = 0;
    // The whole download record after the head.
    void WriteRotateDownload(CByteWriter& w, CUnitDownloadContext& ctx, uint8_t typeCode);
};
