#pragma once

#include "units/actions/UnitActData.h"

#include <string>

// Copies a value into a place on the panel: two operands of one width (1, 2
// or 4 bytes, or a text), each a constant text kept as the user typed it or
// a binding. The texts become bytes by the format only when the download
// record is written. The first operand names where the panel writes, so its
// binding is never folded; the second is the value and folds to a constant.
class CUnitActDataAssign final : public CUnitLayouts<CUnitActDataAssign, CUnitActData>
{
public:
    static constexpr uint32_t kTypeKey = 32958;
    static constexpr uint8_t kDownloadCode = 0x39;
    static constexpr uint16_t kAssignVersion = 0;
    static constexpr int kCaptionId = 31;
    static constexpr int kFirstNameId = 32;
    static constexpr int kSecondNameId = 33;
    static constexpr const char* kTypeName = " Assign ";

    enum EWidth : uint8_t { kByte = 0, kWord = 1, kLong = 2, kText = 3 };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }

    // After the data part: version 0, the width (8-bit), the second text
    // (its characters and a zero), its binding, the first text, the text
    // length (8-bit).
    static CUnitRecordLayout<CUnitActDataAssign> Record();
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    // Two properties: the first text with the action's operand binding, the
    // second text with its own binding. Only the second folds
    // (FoldSecondOperand); both give OperandValue.
    static CUnitFieldTable<CUnitActDataAssign> Fields();
    // The bound value, or the operand's constant in its width.
    CUnitValue OperandValue(const std::string& text, const CUnitBinding& binding) const;
    // The compile step of the second operand: a constant of the width's kind
    // (a text for a text width, else an int written in the format) becomes
    // its text; no value or a missing source unbinds.
    void FoldSecondOperand();
    // Not evaluated on the PC: the plain unit answer.
    CUnitValue GetValue() override { return CUnit::GetValue(); }
    // The width code, both texts, the text length and the format.
    static CUnitPageExchange<CUnitActDataAssign, SPageAssignSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    // The bytes the panel gets for one operand's text: by the format for
    // widths 0 to 2, the first text-length characters (zero-padded) for a
    // text.
    std::vector<uint8_t> ConstantBytes(const std::string& text) const;
    // Bytes per operand in the download record.
    int ByteCount() const;

    uint8_t m_width = kByte;
    uint8_t m_length = 0; // characters of a text operand
    std::string m_first;
    std::string m_second;
    CUnitBinding m_bindSecond;
};
