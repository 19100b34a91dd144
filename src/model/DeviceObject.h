#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDeviceField;
class IDeviceAddress;

// The `DataType` bits in the order every search tries them, with the names
// the type lists show.
struct SDataTypeName
{
    uint8_t bit;
    const char* name;
};
inline constexpr SDataTypeName kDataTypeOrder[] = {
    {1, "Bit"}, {2, "Byte"}, {4, "Word"}, {8, "DWord"}, {16, "nRegs"}, {32, "3 Bytes"},
};

// One address area (object) of a device: its kind (bit, register or
// register block), the data types it accepts, its number and symbol, and
// one or two numeric address parts. Loaded from "object<i>" of an ini file.
class CDeviceObject
{
public:
    CDeviceObject();
    virtual ~CDeviceObject();
    CDeviceObject(const CDeviceObject&) = delete;
    CDeviceObject& operator=(const CDeviceObject&) = delete;

    virtual CDeviceField* GetField1() const { return m_field1.get(); }
    virtual CDeviceField* GetField2() const { return m_field2.get(); }
    virtual uint16_t GetKind() const { return m_kind; }
    virtual uint16_t GetBitLength() const { return m_bitLength; }
    virtual bool IsKind(uint16_t kind) const { return m_kind == kind; }

    // Loads object `index` (0-based). An empty "IDSymbol" is looked up in
    // Note.ini (`symbolSection`, key "object<i>"). Fails without a first
    // field, or when a field's number base is 0.
    bool Load(int index, const std::string& symbolSection, const std::string& notePath, const std::string& iniPath);

    // Fits an address to this object: its type number, the number of address
    // parts, and each part's value (flags bit 1: the fields' defaults; else
    // values out of range become the defaults).
    void ApplyToAddress(IDeviceAddress& address, int flags) const;
    // The address text: symbol, first field's caption and value, then the
    // second field's when there is one.
    std::string FormatAddress(int first, int second) const;
    // The names and bits of the data types this object accepts, in the
    // search order (what its data-type list shows).
    std::vector<std::pair<std::string, uint8_t>> DataTypeItems() const;
    // The first data-type bit in the search order that the mask accepts; 0
    // when it accepts none.
    uint8_t FirstAcceptedDataType() const;

    CDeviceField* GetField(int i) const;
    int GetFieldStep(int i) const;
    void SetFieldMaxNumber(int n);

    uint16_t GetTypeNumber() const { return m_typeNumber; }
    bool AcceptsDataType(uint8_t type) const { return (m_dataTypes & type) != 0; }
    uint16_t GetDataTypes() const { return m_dataTypes; }
    const std::string& GetSymbol() const { return m_symbol; }
    bool HasNoteSymbol() const { return m_symbolFromNote; }
    uint16_t GetObjStep() const { return m_objStep; }

private:
    uint16_t m_kind = 0xFFFF;
    uint16_t m_dataTypes = 0;
    uint16_t m_objStep = 1;
    uint16_t m_typeNumber = 0;
    uint16_t m_bitLength = 0;
    std::string m_symbol;
    bool m_symbolFromNote = false;
    std::unique_ptr<CDeviceField> m_field1;
    std::unique_ptr<CDeviceField> m_field2;
};
