#pragma once

#include "units/actions/ExpressionPageSetups.h"
#include "units/actions/UnitActOpte.h"

// Compares two operands, both ints or both floats by one format, and gives
// a truth value. On the PC floats compare with a tolerance of 1e-6, so that
// values that differ only by float rounding count as equal.
class CUnitActOpteCompare final : public CUnitLayouts<CUnitActOpteCompare, CUnitActOpte>
{
public:
    static constexpr uint32_t kTypeKey = 32931;
    static constexpr uint8_t kDownloadCode = 0x2B;
    static constexpr uint16_t kCompareVersion = 1;
    static constexpr int kCaptionId = 64;

    enum EOperator : uint8_t { kGreater = 0, kEqual, kLess, kGreaterEqual, kLessEqual, kNotEqual };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    // The operator's sign; empty for an operator outside the table.
    std::string GetTypeName() const override;
    // After the operator part: version 1, the format (8-bit).
    static CUnitRecordLayout<CUnitActOpteCompare> Record();
    // Operator, format (8-bit each), both operands with their bindings when
    // dynamic.
    static SDownloadLayout<CUnitActOpteCompare> Download();

    // The two operands, both floats in float format.
    static CUnitFieldTable<CUnitActOpteCompare> Fields();
    // 1 when the relation holds, else 0 (type 16).
    CUnitValue GetValue() override;
    // The operator, the format and both operands written in it.
    static CUnitPageExchange<CUnitActOpteCompare, SPageCompareSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    // The relation of two ints, or (with `tolerance`) of two floats.
    static bool Holds(int op, double first, double second, bool tolerance);

    int32_t m_format = 0; // shared by both operands; the record keeps the low byte
};
