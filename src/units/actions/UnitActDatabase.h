#pragma once

#include "model/UnitAct.h"
#include "units/actions/DatabaseField.h"

#include <array>
#include <string>
#include <vector>

// One operation on a panel-side database: four entry names, the operation's
// name, two option values and an ordered list of typed fields, each with a
// value and a binding. At download the action registers its layout with the
// compile's database table and sends only the identifier the table gives
// and the field values. Its properties follow the field list, so they are
// answered by hand: 0 the operand, 1 to n the fields' values.
class CUnitActDatabase final : public CUnitAct
{
public:
    static constexpr uint32_t kTypeKey = 32932;
    static constexpr uint8_t kDownloadTypeCode = 0xC9;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kCaptionId = 58138;
    static constexpr int kOperandNameId = 58137;
    static constexpr int kFieldNameId = 104;
    // The project record counts fields and a field name's bytes (with the
    // zero) in one byte, and a text's bytes (with the zero) in 16 bits.
    static constexpr size_t kMaxFields = 255;
    static constexpr size_t kMaxFieldName = 254;
    // A field's number is written in 16 bits.
    static constexpr int kMaxFieldNumber = 0xFFFF;
    static constexpr size_t kMaxText = 0xFFFE;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override { return "DataBase"; }

    // Refuses (with a reason) more fields, or longer names and texts, than
    // the record's length fields count.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // 0xC9: the operand's low byte, the layout's identifier in the compile's
    // database table, the field values; with every binding in a dynamic record.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    int GetPropertyCount() const override { return int(m_fields.size()) + 1; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Every property is a 32-bit number.
    bool IsIntProperty(int index) override { return GetProperty(index, nullptr, nullptr); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    // The operand's as every action answers it; the fields have no value on the PC.
    CUnitValue GetPropertyValue(int index) override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // Replaces the fields by `fields` (names, types and numbers), every value
    // 0; a new field takes the binding of a current one of the same name and
    // type, and a variable unit bound by a current field that no new one took
    // is deleted.
    void SetFields(const std::vector<DatabaseField>& fields);

    // The bytes a field's value takes in both records.
    static int ValueBytes(int32_t type);

    // The four entry names and the operation's name.
    std::array<std::string, 4> m_entryNames;
    std::string m_operationName;
    int32_t m_option1 = 0;
    int32_t m_option2 = 0;
    std::vector<DatabaseField> m_fields;
};
