#pragma once

#include "model/UnitAct.h"
#include "units/actions/StructMember.h"

#include <vector>

// A block of typed members for the panel, each a number or a text length
// with its own binding, followed by a trailing byte with its binding. Its
// properties follow the member list, so they are answered by hand: 0 the
// operand, 1 to n the members' values, n + 1 the trailing byte.
class CUnitActStruct final : public CUnitAct
{
public:
    static constexpr uint32_t kTypeKey = 32976;
    static constexpr uint8_t kDownloadTypeCode = 0x3E;
    // Version 0 keeps each member value in one byte; version 1 keeps all 32
    // bits. A record is written as version 0 while every value fits a byte,
    // so older files stay byte for byte.
    static constexpr uint16_t kByteValues = 0;
    static constexpr uint16_t kFullValues = 1;
    // The panel record counts members in one byte.
    static constexpr size_t kMaxMembers = 255;
    // The operand goes to the panel in a byte.
    static constexpr int32_t kMaxOperand = 0xFF;
    // The panel record gives a text member's length in 16 bits.
    static constexpr int32_t kMaxTextLength = 0xFFFF;
    static constexpr int kTypeNameId = 106;
    static constexpr int kCaptionId = 106;
    static constexpr int kMemberNameId = 104;
    static constexpr int kOperandNameId = 107;
    static constexpr int kTrailingNameId = 108;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override;

    // Version, the member count (32 bits), per member its kind, its value
    // (a byte, or 32 bits from version 1) and binding; the trailing byte and
    // its binding. More than kMaxMembers members are refused.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Always dynamic: count, operand byte and binding, each member's kind + 1,
    // value by kind and binding, the number of 16-bit words the values fill,
    // the trailing byte and its binding.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    int GetPropertyCount() const override;
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Every property is a 32-bit number.
    bool IsIntProperty(int index) override { return GetProperty(index, nullptr, nullptr); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    CUnitValue GetPropertyValue(int index) override;
    // The operand, then every member but texts; the trailing byte keeps its
    // binding.
    void FoldConstantBindings() override;
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    bool ShowPropertyDialog(CWnd* parent) override;

    // Replaces the members (bindings included); a variable unit bound by a
    // current member and by no new one is deleted.
    void SetMembers(const std::vector<StructMember>& members);

    // The bytes a member's value fills on the panel.
    static int ValueBytes(const StructMember& member);
    // A text member's length as the panel record gives it.
    static int32_t TextLength(const StructMember& member);

    int32_t m_trailing = 0;
    CUnitBinding m_bindTrailing;
    std::vector<StructMember> m_members;
};
