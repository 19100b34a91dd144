#pragma once

#include "model/UnitAct.h"
#include "units/actions/ConvertPageSetup.h"
#include "units/actions/OperandText.h"

#include <array>

struct SPageConvertSetup;

// Maps a value linearly from an input range to an output range (a raw
// register value to engineering units, say). The value and the input range
// share the input format, the output range and the result the output
// format. Five operands: the value (the action's operand), input minimum,
// input maximum, output minimum, output maximum.
class CUnitActConvert : public CUnitLayouts<CUnitActConvert, CUnitAct>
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
    // Version 1: input format (8-bit), minimum and maximum with their
    // bindings, the same for the output.
    static CUnitRecordLayout<CUnitActConvert> Record();
    // The input format, maximum, minimum, the operand, the output format,
    // maximum and minimum, the numbers with their bindings when dynamic.
    static SDownloadLayout<CUnitActConvert> Download();
    // Those fields, for the download layouts of the conversion kinds.
    template <class U> static constexpr std::array<SDownloadItem<U>, 7> ConvertItems()
    {
        using D = DownloadItem<U>;
        return {D::U8(&U::m_inFormat),
                D::I32(&U::m_inMax, &U::m_bindInMax),
                D::I32(&U::m_inMin, &U::m_bindInMin),
                D::I32(&U::m_operand, &U::m_bindOperand),
                D::U8(&U::m_outFormat),
                D::I32(&U::m_outMax, &U::m_bindOutMax),
                D::I32(&U::m_outMin, &U::m_bindOutMin)};
    }

    // Properties: the value as the action's operand (an int); the range ends
    // as their stored 32 bits (type 6) when unbound. Each folds as a float in
    // its format 2 (the value and the input range the input format, the
    // output range the output format), else as an int.
    static CUnitFieldTable<CUnitActConvert> Fields();
    // The five rows, for this class and the classes that add to them.
    template <class U> static constexpr std::array<SUnitField<U>, 5> ConvertFields();
    // The value clamped to the input range and mapped; a float (type 9) for
    // output format 2, else an int truncated toward zero.
    CUnitValue GetValue() override;
    // Both formats and the five operands, each written in its format.
    static CUnitPageExchange<CUnitActConvert, SPageConvertSetup> Page();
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
    // The five operands of a PC evaluation, each read as a float. False with
    // the stop type when one has no value.
    bool EvalOperands(std::array<double, 5>& out, int& stopType) const;
    // One operand: its bound value, or its constant by `format`.
    static bool EvalFloat(const CUnitBinding& binding, int32_t constant, bool isFloat, double& out, int& stopType);
    // The result in the output format.
    CUnitValue Result(float r) const;
};

template <class U> constexpr std::array<SUnitField<U>, 5> CUnitActConvert::ConvertFields()
{
    bool (*inFloat)(const U&) = [](const U& u) { return u.m_inFormat == COperandText::kFloat; };
    bool (*outFloat)(const U&) = [](const U& u) { return u.m_outFormat == COperandText::kFloat; };
    constexpr auto kRange = EFieldValue::U32;
    constexpr auto kFold = EFieldFold::Number;
    return {{
        {0, kFirstNameId, kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, kFold, nullptr, inFloat},
        {1, kFirstNameId + 1, kOperandKind, &U::m_inMin, &U::m_bindInMin, kRange, kFold, nullptr, inFloat},
        {2, kFirstNameId + 2, kOperandKind, &U::m_inMax, &U::m_bindInMax, kRange, kFold, nullptr, inFloat},
        {3, kFirstNameId + 3, kOperandKind, &U::m_outMin, &U::m_bindOutMin, kRange, kFold, nullptr, outFloat},
        {4, kFirstNameId + 4, kOperandKind, &U::m_outMax, &U::m_bindOutMax, kRange, kFold, nullptr, outFloat},
    }};
}
