#pragma once

#include "model/UnitAct.h"
#include "units/actions/ExponentPageSetup.h"

// Base of the power and root actions: a first operand (the action's
// operand) and a second one, each an int or a float by its own format.
class CUnitActExponent : public CUnitLayouts<CUnitActExponent, CUnitAct>
{
public:
    static constexpr uint16_t kExponentVersion = 0;
    static constexpr int kFirstNameId = 39;
    static constexpr int kSecondNameId = 40;
    static constexpr int kCaptionId = 41;

    // Version 0: the first format (8-bit), the second number, its format
    // (8-bit) and its binding.
    static CUnitRecordLayout<CUnitActExponent> Record();
    // The kind's code; each number after its format, with its binding when
    // dynamic.
    static SDownloadLayout<CUnitActExponent> Download();

    // The two operands: the bound value, or the constant as float bits
    // (type 9) for a float operand, else an int; folded in their formats.
    static CUnitFieldTable<CUnitActExponent> Fields();
    // Each operand's format and the operand in its plain text form.
    static CUnitPageExchange<CUnitActExponent, SPageExponentSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    uint8_t DownloadCode() const { return m_downloadCode; }

    int32_t m_firstFormat = 0; // the record keeps the low bytes
    int32_t m_secondFormat = 0;
    int32_t m_second = 0;
    CUnitBinding m_bindSecond;

protected:
    explicit CUnitActExponent(uint8_t downloadCode) : m_downloadCode(downloadCode) {}

    // Both operands of a PC evaluation, floats in single precision. False
    // with the stop type when one has no value.
    bool EvalOperands(double& first, double& second, int& stopType) const;

private:
    uint8_t m_downloadCode; // the kind's download type code
};
