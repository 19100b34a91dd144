#pragma once

#include "model/UnitAct.h"

#include <array>

struct SPageConvertSetup;

// Maps a value linearly from an input range to an output range (a raw
// register value to engineering units, say). The value and the input range
// share the input format, the output range and the result the output
// format. Five operands: the value (the action's operand), input minimum,
// input maximum, output minimum, output maximum.
class CUnitActConvert : public CUnitAct
{
public:
    static constexpr uint32_t kTypeKey = 32938;
    static constexpr uint8_t kDownloadCode = 0x32;
    static constexpr uint16_t kConvertVersion = 1;
    static constexpr int kCaptionId = 23;
    static constexpr int kFirstNameId = 18; // strings 18 to 22 name the five operands

    CUnitActConvert() { m_operand = 50; }

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return " Convert "; }

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    void FoldConstantBindings() override;

    int GetPropertyCount() const override { return 5; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    // The value as the action's operand; the range ends as their stored 32
    // bits (type 6) when unbound.
    CUnitValue GetPropertyValue(int index) override;
    // The value clamped to the input range and mapped; a float (type 9) for
    // output format 2, else an int truncated toward zero.
    CUnitValue GetValue() override;
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_inFormat = 0; // the record keeps the low bytes
    int32_t m_inMin = 0;
    CUnitBinding m_bindInMin;
    int32_t m_inMax = 100;
    CUnitBinding m_bindInMax;
    int32_t m_outFormat = 0;
    int32_t m_outMin = 0;
    CUnitBinding m_bindOutMin;
    int32_t m_outMax = 100;
    CUnitBinding m_bindOutMax;

protected:
    // The fields after the record head, from the input format to the output
    // minimum's binding.
    void WriteConvertFields(CByteWriter& w, CUnitDownloadContext& ctx);
    // The five operands of a PC evaluation, each read as a float. False with
    // the stop type when one has no value.
    bool EvalOperands(std::array<double, 5>& out, int& stopType) const;
    // One operand: its bound value, or its constant by `format`.
    static bool EvalFloat(const CUnitBinding& binding, int32_t constant, bool isFloat, double& out, int& stopType);
    // The result in the output format.
    CUnitValue Result(float r) const;
    // The page's set-up with the five operands written by their formats.
    void FillSetup(SPageConvertSetup& setup) const;
};
